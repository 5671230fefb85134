#include "RuvUTF8Reader.h"

#include <zuza/base/String.h>
#include <zuza/storage/InputStream.h>

#include <string>

namespace com_pavex_ruv {

namespace {

bool isLineEnd(int byte)
{
    return byte == '\r' || byte == '\n';
}

} // namespace

std::unique_ptr<zuza::base::String> RuvUTF8Reader::readLine()
{
    std::string line;
    bool anythingRead = false;
    if (heldBackByte != -1) {
        line.push_back(static_cast<char>(heldBackByte));
        anythingRead = true;
        heldBackByte = -1;
    }
    bool lineEnded = false;
    int byte = -1;
    for (;;) {
        byte = stream.read();
        if (byte < 0) {
            byte = -1;
            break;
        }
        anythingRead = true;
        if (isLineEnd(byte)) {
            lineEnded = true;
            continue;
        }
        if (lineEnded)
            break;  // the first byte of the next line
        line.push_back(static_cast<char>(byte));
    }
    heldBackByte = static_cast<int16_t>(byte);
    if (byte != -1 || anythingRead)
        return std::make_unique<zuza::base::String>(line);
    return nullptr;
}

void RuvUTF8Reader::close()
{
    stream.close();
}

} // namespace com_pavex_ruv
