#pragma once
// Paints a pop-up menu button: the title in its alignment and the arrow
// beside it. A left-aligned title has the arrow 10 after its text; a
// right-aligned one keeps 4 clear before the arrow at the right end.
#include <QFont>
#include <QRectF>
#include <QString>

class QImage;
class QPainter;

class PCPopupButtonCell
{
public:
    // The platform's alignments: 0 left, 1 right.
    enum : quint64 { AlignmentLeft = 0, AlignmentRight = 1, AlignmentCenter = 2 };

    quint64 textAlignment() const { return m_textAlignment; }
    void setTextAlignment(quint64 alignment) { m_textAlignment = alignment; }

    QRectF titleRect(const QRectF& bounds, const QSizeF& imageSize) const;
    QRectF imageRect(const QRectF& bounds, const QSizeF& imageSize, const QString& title, const QFont& font) const;
    void draw(QPainter& painter, const QRectF& bounds, const QString& title, const QFont& font,
              const QImage& arrow) const;

private:
    quint64 m_textAlignment = AlignmentLeft;
};
