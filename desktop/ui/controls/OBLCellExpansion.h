#pragma once
// The whole text of a cell that does not fit, shown over the row for as long
// as the mouse rests there: one borderless window, reused.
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
    // Shows the text at the rectangle (global coordinates), replacing any
    // expansion shown.
    static void show(const QRect& globalFrame, const QString& text, const OBLTextAttributes& attributes);
    static void hideExpansion();
    // The expansion on screen, or null.
    static OBLCellExpansion* current();

    QString text() const { return m_text; }
    OBLTextAttributes attributes() const { return m_attributes; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OBLCellExpansion();

    QString m_text;
    OBLTextAttributes m_attributes;
};
