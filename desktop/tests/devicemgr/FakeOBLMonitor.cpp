// A stand-in for the USB monitor program: runs until it is signalled.
#include <unistd.h>

int main()
{
    for (;;)
        pause();
}
