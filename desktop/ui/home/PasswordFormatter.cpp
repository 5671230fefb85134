#include "PasswordFormatter.h"

#include "QVPassWordState.h"

bool PasswordFormatter::isPartialStringValid(const QString& inserted, QString* errorDescription)
{
    const bool valid = !QVPassWordState::hasInvalidCharacter(inserted);
    if (errorDescription)
        *errorDescription = valid ? QString() : QStringLiteral("Non-legally imported");
    return valid;
}

QValidator::State PasswordFormatter::validate(QString& input, int&) const
{
    // The field only ever held allowed characters, so the whole proposed
    // text holds a refused one exactly when the edit brought it in.
    return isPartialStringValid(input) ? Acceptable : Invalid;
}
