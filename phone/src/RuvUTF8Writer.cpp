#include "RuvUTF8Writer.h"

#include <zuza/base/ByteArray.h>
#include <zuza/base/String.h>
#include <zuza/storage/OutputStream.h>

#include <cstring>

namespace com_pavex_ruv {

bool RuvUTF8Writer::write(const zuza::base::String& text)
{
    const std::string& bytes = text.string();
    zuza::base::ByteArray array(bytes.size());
    if (!bytes.empty())
        std::memcpy(array.array(), bytes.data(), bytes.size());
    stream.write(array);
    return true;
}

bool RuvUTF8Writer::writeLine(const zuza::base::String& text)
{
    write(text);
    return newLine();
}

bool RuvUTF8Writer::newLine()
{
    stream.write('\n');
    return true;
}

void RuvUTF8Writer::flush()
{
    stream.flush();
}

void RuvUTF8Writer::close()
{
    stream.close();
}

} // namespace com_pavex_ruv
