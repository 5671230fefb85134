#pragma once
// A plain formatter that only limits how long a typed text may grow: a
// value is its own text and a text its own value.
#include <QValidator>
#include <QVariant>

#include <climits>

class CustomFieldFormatter : public QValidator
{
    Q_OBJECT
public:
    explicit CustomFieldFormatter(QObject* parent = nullptr) : QValidator(parent) {}

    qint32 maximumLength() const { return m_maxLength; }
    void setMaximumLength(qint32 length) { m_maxLength = length; }

    QString stringForObjectValue(const QVariant& value) const { return value.toString(); }
    bool getObjectValue(QVariant& value, const QString& string) const
    {
        value = string;
        return true;
    }

    State validate(QString& input, int& position) const override;

private:
    qint32 m_maxLength = INT_MAX;
};
