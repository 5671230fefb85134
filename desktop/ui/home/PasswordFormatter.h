#pragma once
// The input filter of the password fields: an edit that brings in any
// character outside the 62 a password may hold is refused, whatever its
// length (the length rules are the dialog's).
#include <QValidator>

class PasswordFormatter : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;

    // isPartialStringValid: the text an edit inserts. False with the error
    // description "Non-legally imported" for a refused edit.
    static bool isPartialStringValid(const QString& inserted, QString* errorDescription = nullptr);

    State validate(QString& input, int& pos) const override;
};
