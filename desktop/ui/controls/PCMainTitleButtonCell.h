#pragma once
// The painter of a main tab: the underline strip along the bottom 4 points
// (when the tab has loaded its slices) and the title, 17 points in from
// each side.
#include "PCButtonCell.h"

class PCMainTitleButtonCell
{
public:
    QImage leftImage() const { return m_leftImage; }
    void setLeftImage(const QImage& image) { m_leftImage = image; }
    QImage middleImage() const { return m_middleImage; }
    void setMiddleImage(const QImage& image) { m_middleImage = image; }
    QImage rightImage() const { return m_rightImage; }
    void setRightImage(const QImage& image) { m_rightImage = image; }

    QImage image() const { return m_image; }
    void setImage(const QImage& image) { m_image = image; }
    PCAttributedTitle attributedTitle() const { return m_title; }
    void setAttributedTitle(const PCAttributedTitle& title) { m_title = title; }
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }

    // The frame in the button's top-down coordinates.
    void drawWithFrame(QPainter& painter, const QRectF& frame, const QFont& controlFont) const;

private:
    QImage m_leftImage;
    QImage m_middleImage;
    QImage m_rightImage;
    QImage m_image;
    PCAttributedTitle m_title;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
};
