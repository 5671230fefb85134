#pragma once
// A one-line text field whose tool tip shows only while its text does not
// fit (setToolTipString).
#include <QLabel>

class PCTextField : public QLabel
{
    Q_OBJECT
public:
    explicit PCTextField(QWidget* parent = nullptr);

    void setToolTipString(const QString& text) { m_toolTipString = text; }
    QString toolTipString() const { return m_toolTipString; }
    // Whether the text is wider than the field.
    bool isTextClipped() const;

protected:
    bool event(QEvent* event) override;

private:
    QString m_toolTipString;
};
