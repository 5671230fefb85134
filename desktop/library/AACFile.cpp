#include "AACFile.h"

#include "PCAVInput.h"

#include <QString>

#include <cmath>

namespace TagLib::AAC {

Properties::Properties(int lengthInSeconds) : AudioProperties(Average), m_length(lengthInSeconds) {}

Properties::~Properties() = default;

File::File(FileName fileName) : TagLib::File(fileName)
{
    const double seconds = PCAVInput::estimatedDuration(QString::fromUtf8(static_cast<const char*>(fileName)));
    const int whole = seconds > 0 && seconds < double(INT32_MAX) ? int(std::trunc(seconds)) : 0;
    m_properties = std::make_unique<Properties>(whole);
}

File::~File() = default;

} // namespace TagLib::AAC
