#pragma once
// An image made of sub-images (the frames of a file), one of them current:
// size, orientation and crop are the current sub-image's, and only its
// notifications are passed on.
#include "PPImage.h"
#include "PPImageDelegate.h"

#include <memory>
#include <vector>

class PPMultiImage : public PPImage, public PPImageDelegate
{
public:
    explicit PPMultiImage(const QString& filename = {});
    ~PPMultiImage() override;

    void addSubImage(std::unique_ptr<PPImage> image);
    void addSubImages(std::vector<std::unique_ptr<PPImage>> images);
    PPImage* currentSubImage() const;
    int subImageCount() const { return int(m_subimages.size()); }

    void ppImageLoadingProgress(PPImage* image) override;
    void ppImageDidChange(PPImage* image) override;
    void ppImageSizeDidChange(PPImage* image) override;
    void ppImagePropertiesDidChange(PPImage* image) override;

    void stopLoading() override {}
    int frames() const override;
    void setFrame(int frame) override;
    int frame() const override;
    QRectF updatedAreaInRect(const QRectF& rect) override;
    using PPImage::drawInRect;
    void drawInRect(const QRectF& rect, const QRectF& bounds, bool lowQuality) override;
    QImage createCGImage() override;
    int losslessSaveFlags() const override;
    QString losslessFormat() const override;
    QString losslessExtension() const override;
    bool losslessSaveTo(const QString& path, int flags) override;
    int width() const override;
    int height() const override;
    int fullWidth() const override;
    int fullHeight() const override;
    bool transparent() const override;
    QColor backgroundColor() const override;
    QRectF croppingRect() const override;
    PPOrientation orientation() const override;
    PPOrientation correctOrientation() const override;
    void setOrientation(PPOrientation orientation) override;
    void setCorrectOrientation(PPOrientation orientation) override;
    void setCroppingRect(const QRectF& rect) override;
    void resetTransformations() override;

private:
    std::vector<std::unique_ptr<PPImage>> m_subimages;
    int m_currindex = 0;
};
