#include "RuvUTF8Reader.h"

#include <zuza/base/String.h>
#include <zuza/storage/InputStream.h>

namespace com_pavex_ruv {

namespace {

// A playlist file of a few hundred items is one or two blocks.
const int kBlockSize = 16 * 1024;

bool isLineEnd(int byte)
{
    return byte == '\r' || byte == '\n';
}

} // namespace

RuvUTF8Reader::RuvUTF8Reader(zuza::storage::InputStream& stream) : stream(stream), block(kBlockSize) {}

int RuvUTF8Reader::nextByte()
{
    if (next == filled) {
        if (ended)
            return -1;
        filled = stream.read(block, 0, kBlockSize);
        next = 0;
        if (filled <= 0) {
            filled = 0;
            ended = true;
            return -1;
        }
    }
    return block.array()[next++];
}

bool RuvUTF8Reader::readLine(std::string& line)
{
    line.clear();
    int byte = nextByte();
    if (byte < 0)
        return false;
    // The line's own bytes, taken from the block a run at a time.
    while (!isLineEnd(byte)) {
        line.push_back(static_cast<char>(byte));
        const unsigned char* bytes = block.array();
        int end = next;
        while (end < filled && !isLineEnd(bytes[end]))
            ++end;
        line.append(reinterpret_cast<const char*>(bytes + next), static_cast<std::size_t>(end - next));
        next = end;
        byte = nextByte();
        if (byte < 0)
            return true;
    }
    // The whole run of line ends; the byte after it starts the next line.
    while (next < filled || !ended) {
        if (next == filled) {
            byte = nextByte();
            if (byte < 0)
                break;
            --next;
        }
        if (!isLineEnd(block.array()[next]))
            break;
        ++next;
    }
    return true;
}

std::unique_ptr<zuza::base::String> RuvUTF8Reader::readLine()
{
    std::string line;
    if (!readLine(line))
        return nullptr;
    return std::make_unique<zuza::base::String>(line);
}

void RuvUTF8Reader::close()
{
    stream.close();
}

} // namespace com_pavex_ruv
