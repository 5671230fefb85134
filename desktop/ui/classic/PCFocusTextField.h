#pragma once
// A text field that only carries a focus delegate for the inline editor that
// places it; the field itself never calls it.
#include <QLineEdit>

class PCFocusTextField;

class PCFocusTextFieldDelegate
{
public:
    virtual ~PCFocusTextFieldDelegate() = default;
    virtual void focusDidLost(PCFocusTextField* field) = 0;
};

class PCFocusTextField : public QLineEdit
{
    Q_OBJECT
public:
    explicit PCFocusTextField(QWidget* parent = nullptr);

    // Not owned.
    PCFocusTextFieldDelegate* focusDelegate() const { return m_focusDelegate; }
    void setFocusDelegate(PCFocusTextFieldDelegate* delegate) { m_focusDelegate = delegate; }

private:
    PCFocusTextFieldDelegate* m_focusDelegate = nullptr;
};
