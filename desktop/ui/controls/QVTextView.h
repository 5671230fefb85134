#pragma once
// A text view by which the window can be dragged (message boxes show their
// text in one, neither editable nor selectable), and the height such a view
// needs for a text wrapped at a width.
#include <QTextEdit>

class QVTextView : public QTextEdit
{
    Q_OBJECT
public:
    explicit QVTextView(QWidget* parent = nullptr);

    bool mouseDownCanMoveWindow() const { return true; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The height of the text wrapped by words at the width in the font, with no
// padding at the line ends; 0 for an empty text.
double textHeightForString(const QString& text, const QFont& font, float width);
