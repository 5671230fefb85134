#pragma once
// A check box whose box is one of six images: checked or unchecked, each
// normal, hovered or disabled; the title stands beside it. Only a press on
// the box or its title (title width + 32 from the left edge) counts.
//
// `state` and `checked` follow setState (and mouseDown_SetState) alone: a
// click toggles the button's own checked flag, which the images follow,
// while the pages read and set `state` themselves.
#include "PCButtonCell.h"
#include "PCTrackingButton.h"

class PCCheckBox : public PCTrackingButton
{
    Q_OBJECT
public:
    explicit PCCheckBox(QWidget* parent = nullptr);

    QImage checkedImage() const { return m_checkedImage; }
    void setCheckedImage(const QImage& image) { m_checkedImage = image; }
    QImage checkedHoverImage() const { return m_checkedHoverImage; }
    void setCheckedHoverImage(const QImage& image) { m_checkedHoverImage = image; }
    QImage uncheckedImage() const { return m_uncheckedImage; }
    void setUncheckedImage(const QImage& image) { m_uncheckedImage = image; }
    QImage uncheckedHoverImage() const { return m_uncheckedHoverImage; }
    void setUncheckedHoverImage(const QImage& image) { m_uncheckedHoverImage = image; }
    QImage checkedDisableImage() const { return m_checkedDisableImage; }
    void setCheckedDisableImage(const QImage& image) { m_checkedDisableImage = image; }
    QImage uncheckedDisableImage() const { return m_uncheckedDisableImage; }
    void setUncheckedDisableImage(const QImage& image) { m_uncheckedDisableImage = image; }

    // The box shown.
    QImage image() const { return m_image; }

    void setTitle(const QString& title, const QFont& font);
    PCAttributedTitle attributedTitle() const { return m_title; }

    int state() const { return m_state; }
    void setState(int state);
    bool checked() const { return m_checked; }
    void mouseDown_SetState();

    QSize sizeHint() const override;

protected:
    bool acceptsPress(const QPointF& point) const override;
    void buttonEvent(PCButtonEvent event) override;
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showImage(const QImage& image);
    void showHoverImage();
    void showRestingImage();
    qreal titleWidth() const;

    QImage m_checkedImage;
    QImage m_checkedHoverImage;
    QImage m_uncheckedImage;
    QImage m_uncheckedHoverImage;
    QImage m_checkedDisableImage;
    QImage m_uncheckedDisableImage;
    QImage m_image;
    PCAttributedTitle m_title;
    int m_state = 0;
    bool m_checked = false;
};
