#pragma once
class PPImage;

// What an image tells its view. Unlike other delegates, an image's is sent
// all four without being asked whether it answers them, so every delegate
// implements each one. They arrive on the main thread.
class PPImageDelegate
{
public:
    virtual ~PPImageDelegate() = default;
    virtual void ppImageLoadingProgress(PPImage* image) = 0;
    virtual void ppImageDidChange(PPImage* image) = 0;
    virtual void ppImageSizeDidChange(PPImage* image) = 0;
    virtual void ppImagePropertiesDidChange(PPImage* image) = 0;
};
