#pragma once
// A label that starts in-place editing when its text is clicked: a left
// click on the text (at least 20 points wide, placed by the alignment) goes
// to the mouse delegate while it says the label is editable; clicks beside
// the text, and all clicks of a label that is not editable, are the field's
// own. Right clicks go to the enclosing list (PCRightMouseDownTextField).
#include "PCRightMouseDownTextField.h"

#include <QRectF>

class PCMouseDownTextField;

// Both calls are optional; answers...() says whether the delegate has one.
class PCMouseDownTextFieldDelegate
{
public:
    virtual ~PCMouseDownTextFieldDelegate() = default;
    virtual bool answersMouseDown() const { return false; }
    virtual void mouseDown(PCMouseDownTextField* field) { (void)field; }
    virtual bool answersIsEditable() const { return false; }
    virtual bool isEditable() const { return false; }
};

class PCMouseDownTextField : public PCRightMouseDownTextField
{
    Q_OBJECT
public:
    explicit PCMouseDownTextField(QWidget* parent = nullptr);

    // Not owned.
    PCMouseDownTextFieldDelegate* mouseDelegate() const { return m_mouseDelegate; }
    void setMouseDelegate(PCMouseDownTextFieldDelegate* delegate) { m_mouseDelegate = delegate; }

    // Where a click starts editing, in the field's coordinates. Justified
    // text starts at the leading edge like left-aligned text.
    QRectF textRect() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    PCMouseDownTextFieldDelegate* m_mouseDelegate = nullptr;
};
