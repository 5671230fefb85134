#pragma once
// Raw AAC (ADTS) files for TagLib, which has no file type for them: no tag,
// and a length in whole seconds estimated by libavformat, so that such songs
// get a duration. TagLib 1.x's lengthInSeconds() is not virtual and answers
// 0 for file types it does not know: readers ask length().
#include <taglib/audioproperties.h>
#include <taglib/tfile.h>

#include <memory>

namespace TagLib::AAC {

class Properties : public AudioProperties
{
public:
    explicit Properties(int lengthInSeconds);
    ~Properties() override;

    int length() const override { return m_length; }
    int bitrate() const override { return 0; }
    int sampleRate() const override { return 0; }
    int channels() const override { return 0; }

private:
    int m_length = 0;
};

class File : public TagLib::File
{
public:
    explicit File(FileName fileName);
    ~File() override;

    // No tag: readers fall back to their placeholders.
    Tag* tag() const override { return nullptr; }
    AudioProperties* audioProperties() const override { return m_properties.get(); }
    // Tags cannot be written into a raw AAC file.
    bool save() override { return false; }

private:
    std::unique_ptr<Properties> m_properties;
};

} // namespace TagLib::AAC
