#include "AutoRunner.h"

namespace com_pavex_ruv {

const boost::function<void()> AutoRunner::NOOP;

AutoRunner::AutoRunner(const boost::function<void()>& entry, const boost::function<void()>& exit)
    : exitFunc(exit)
{
    if (entry)
        entry();
}

AutoRunner::~AutoRunner()
{
    if (exitFunc)
        exitFunc();
}

} // namespace com_pavex_ruv
