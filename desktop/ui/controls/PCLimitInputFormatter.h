#pragma once
// Keeps what a user types into a field under 64 characters; finished values
// read and show as the locale's numbers do.
#include <QValidator>

class PCLimitInputFormatter : public QValidator
{
    Q_OBJECT
public:
    static constexpr int limit = 64;

    explicit PCLimitInputFormatter(QObject* parent = nullptr) : QValidator(parent) {}

    State validate(QString& input, int& position) const override;
};
