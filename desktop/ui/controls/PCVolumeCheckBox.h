#pragma once
// The media players' mute button: one of four volume-level images, or the
// mute image. Its tool tip names it.
#include "PCTrackingButton.h"

#include <QImage>
#include <QList>

class PCVolumeCheckBox : public PCTrackingButton
{
    Q_OBJECT
public:
    explicit PCVolumeCheckBox(QWidget* parent = nullptr);

    // 0.0 to 1.0, in quarters: up to 0.25 is level 0, above 0.75 level 3.
    void setVolume(double volume);
    void setMute(bool mute);

    // The accessors do not change the image shown.
    int level() const { return m_level; }
    void setLevel(int level) { m_level = level; }
    QList<QImage> levelImages() const { return m_levelImages; }
    void setLevelImages(const QList<QImage>& images) { m_levelImages = images; }
    QImage checkedImage() const { return m_checkedImage; }
    void setCheckedImage(const QImage& image) { m_checkedImage = image; }

    QImage image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showLevel();

    QImage m_checkedImage;
    QList<QImage> m_levelImages;
    int m_level = 0;
    QImage m_image;
};
