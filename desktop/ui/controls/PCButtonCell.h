#pragma once
// The painters behind the image-drawn push buttons: three artwork slices
// (a left cap and a right cap at their own widths, the middle stretched in
// between) under an optional image and a title. A button owns its cell and
// paints through it; the cell keeps no link back to the button.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// A title with the looks it is shown in. A missing colour draws black, a
// missing font the control's own; a long title is cut at its tail.
struct PCAttributedTitle {
    QString text;
    QColor colour;
    std::optional<QFont> font;
    Qt::Alignment alignment = Qt::AlignHCenter;
    bool underline = false;

    bool isEmpty() const { return text.isEmpty(); }
};

// How a button's image meets its bounds: shrunk to fit keeping its
// proportions (never enlarged), stretched over the bounds, or as it is.
enum PCImageScaling { PCImageScaleProportionallyDown = 0, PCImageScaleAxesIndependently = 1, PCImageScaleNone = 2 };

void drawThreePartImage(QPainter& painter, const QRectF& frame, const QImage& left, const QImage& middle,
                        const QImage& right);
void drawButtonImage(QPainter& painter, const QRectF& bounds, const QImage& image,
                     PCImageScaling scaling = PCImageScaleProportionallyDown);
// Vertically centred in the rectangle, on one line.
void drawAttributedTitle(QPainter& painter, const QRectF& rect, const PCAttributedTitle& title,
                         const QFont& controlFont);

class PCButtonCell
{
public:
    PCButtonCell();
    virtual ~PCButtonCell() = default;

    // Setting a slice does not redraw; the button asks for that.
    QImage leftImage() const { return m_leftImage; }
    void setLeftImage(const QImage& image) { m_leftImage = image; }
    QImage middleImage() const { return m_middleImage; }
    void setMiddleImage(const QImage& image) { m_middleImage = image; }
    QImage rightImage() const { return m_rightImage; }
    void setRightImage(const QImage& image) { m_rightImage = image; }
    void setSlices(const QString& left, const QString& middle, const QString& right);

    // The cell's own image, drawn over the slices by this cell only.
    QImage image() const { return m_image; }
    void setImage(const QImage& image) { m_image = image; }
    PCImageScaling imageScaling() const { return m_imageScaling; }
    void setImageScaling(PCImageScaling scaling) { m_imageScaling = scaling; }

    PCAttributedTitle attributedTitle() const { return m_title; }
    void setAttributedTitle(const PCAttributedTitle& title) { m_title = title; }
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }

    // Black, centred, cut at the tail.
    static PCAttributedTitle attributes(const QString& text);

    void drawWithFrame(QPainter& painter, const QRectF& frame, const QFont& controlFont) const;

protected:
    PCButtonCell(const QString& left, const QString& middle, const QString& right, bool drawsImage);

private:
    QImage m_leftImage;
    QImage m_middleImage;
    QImage m_rightImage;
    QImage m_image;
    PCImageScaling m_imageScaling = PCImageScaleProportionallyDown;
    PCAttributedTitle m_title;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    bool m_drawsImage = true;
};

// The slices of the firmware windows' delete and close buttons.
class PCCommonButtonCell : public PCButtonCell
{
public:
    PCCommonButtonCell();
};

// The slices of the firmware windows' repair and upgrade action.
class PCHoverCommonButtonCell : public PCButtonCell
{
public:
    PCHoverCommonButtonCell();
};
