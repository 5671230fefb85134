#pragma once
// A button drawn by one image, keeping four: normal, hover, pressed and
// disabled. Its owner chooses which one shows; the button itself only goes
// back to the normal image after a click (when it has a pressed image) and
// after a drag. Without a title, its tool tip names it.
#include "PCButtonCell.h"
#include "PCTrackingButton.h"

#include <QImage>

class PCHoverButton : public PCTrackingButton
{
    Q_OBJECT
public:
    explicit PCHoverButton(QWidget* parent = nullptr);

    // Setting one of the four does not change what is shown.
    QImage hoverImage() const { return m_hoverImage; }
    void setHoverImage(const QImage& image) { m_hoverImage = image; }
    QImage normalImage() const { return m_normalImage; }
    void setNormalImage(const QImage& image) { m_normalImage = image; }
    QImage disableImage() const { return m_disableImage; }
    void setDisableImage(const QImage& image) { m_disableImage = image; }
    QImage downImage() const { return m_downImage; }
    void setDownImage(const QImage& image) { m_downImage = image; }

    // The image shown.
    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    PCImageScaling imageScaling() const { return m_imageScaling; }
    void setImageScaling(PCImageScaling scaling);

protected:
    void buttonEvent(PCButtonEvent event) override;
    void paintEvent(QPaintEvent* event) override;
    // Drawn over the image; a title in plain words by default.
    virtual PCAttributedTitle shownTitle() const;

private:
    QImage m_hoverImage;
    QImage m_normalImage;
    QImage m_disableImage;
    QImage m_downImage;
    QImage m_image;
    PCImageScaling m_imageScaling = PCImageScaleProportionallyDown;
};
