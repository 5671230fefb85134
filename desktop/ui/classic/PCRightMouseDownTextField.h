#pragma once
// A text field whose right clicks go to the enclosing list or contents view
// (PCRightMouseDownView's rule), never to the field itself.
#include <QLineEdit>

class PCRightMouseDownTextField : public QLineEdit
{
    Q_OBJECT
public:
    explicit PCRightMouseDownTextField(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};
