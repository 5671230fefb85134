#pragma once
// The whole text of a cell that does not fit, shown over the row for as long
// as the mouse rests on the cell: one borderless window, reused. It goes at
// the first move off the cell, click, wheel turn or key.
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>

// The attributes a cell draws its expansion with.
struct OBLTextAttributes
{
    QColor color;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
};

class OBLCellExpansion : public QWidget
{
    Q_OBJECT
public:
    // Shows the text at the rectangle for the cell (both in global
    // coordinates), replacing any expansion shown.
    static void show(const QRect& globalFrame, const QRect& globalCell, const QString& text,
                     const OBLTextAttributes& attributes);
    static void hideExpansion();
    // The expansion on screen, or null.
    static OBLCellExpansion* current();

    QString text() const { return m_text; }
    OBLTextAttributes attributes() const { return m_attributes; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    OBLCellExpansion();

    QString m_text;
    OBLTextAttributes m_attributes;
    QRect m_cell;
};
