#pragma once
// A photo decoded with QImageReader into one bitmap sub-image per frame,
// one frame per loading step. The reader is asked not to apply the file's
// orientation: it becomes the image's orientation value, so that turning
// the photo back is a change of a number, not of the pixels.
#include "PPMultiImage.h"

#include <memory>

class OBLImageFile;

class PPImageIOImage : public PPMultiImage
{
public:
    // Frames beyond these are not decoded: an animation may claim any
    // number of frames of any size, and each becomes a bitmap in memory.
    static constexpr int kMaxFrames = 512;
    static constexpr qint64 kMaxDecodedBytes = qint64(2) << 30;

    explicit PPImageIOImage(const QString& filename = {});
    ~PPImageIOImage() override;

    // Decoded completely when this returns; an unreadable or refused file
    // gives an image without sub-images, 0 x 0.
    static std::unique_ptr<PPImageIOImage> initWithFile(const QString& path);

    // One more sub-image from a picture (the photo page's exported crop):
    // premultiplied with alpha when the picture has any, else RGB.
    void loadImage(QImage image);
    void setFileName(const QString& filename) { setFileNameValue(filename); }

    // The camera orientation (1 ... 8) of the reader's transformation.
    static PPOrientation orientationOfTransformation(int transformation);

protected:
    PPLoadStep initLoader() override;
    void deallocLoader() override;
    PPLoadStep performLoadStep(PPLoadStep step) override;

private:
    PPLoadStep loadImage();

    std::unique_ptr<OBLImageFile> m_source;
    int m_currentImage = 0;
    int m_frameCount = 0;
    qint64 m_decodedBytes = 0;
};
