#pragma once
// The painter of a hyperlink button: its title underlined in a text colour
// (white unless set) in the control font, wrapped within the frame, the
// last visible line cut at its tail.
#include "PCButtonCell.h"

#include <QStringList>

class PCHyperlinkButtonCell
{
public:
    enum ControlSize { Regular = 0, Small = 1, Mini = 2 };

    PCHyperlinkButtonCell();

    static QColor defaultTextColor() { return QColor(Qt::white); }

    // The control font at the size of the control size; the colour back to
    // white.
    void customizeButtonCell();
    ControlSize controlSize() const { return m_controlSize; }
    void setControlSize(ControlSize size);

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& colour) { m_textColor = colour; }
    QFont font() const { return m_font; }
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }

    PCAttributedTitle linkAttributes() const;
    // The lines of the title that fit in the frame, the last cut at its tail.
    QStringList visibleLines(const QString& title, const QRectF& frame) const;
    // Returns the frame as given.
    QRectF drawTitle(QPainter& painter, const QString& title, const QRectF& frame) const;

private:
    QFont underlinedFont() const;

    QColor m_textColor;
    QFont m_font;
    ControlSize m_controlSize = Regular;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};
