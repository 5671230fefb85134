#pragma once
// A one-line text field whose tool tip shows only while its text does not
// fit (setToolTipString). With an action it behaves as a button: a press
// sends the action at once and never starts editing or selecting.
#include <QLabel>

#include <functional>

class PCTextField : public QLabel
{
    Q_OBJECT
public:
    explicit PCTextField(QWidget* parent = nullptr);

    void setToolTipString(const QString& text) { m_toolTipString = text; }
    QString toolTipString() const { return m_toolTipString; }
    // Whether the text is wider than the field.
    bool isTextClipped() const;
    // The text cut with "…" at the field's width, cut again as the width
    // changes (PCElidedText).
    void setElidedText(const QString& text);
    void setAction(std::function<void()> action) { m_action = std::move(action); }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_action;
    QString m_toolTipString;
};
