#pragma once
// The device framework's error domain "DCDomain": a code from 0 to 56 that
// is also the index of its message in a fixed table of 57 English texts. The
// message, translated through the application's "Localizable" texts, is the
// error's localized description. Errors of other domains (file, network,
// XML reader) are passed on unchanged by the code that meets them.
#include "OBLError.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

inline const QString DCDomain = QStringLiteral("DCDomain");
// Caller data of a "DCDomain" error (the text of a failed HTTP reply).
inline const QString DCDomainUserDataKey = QStringLiteral("DCDomainUserData");
// The HTTP status of a failed reply, beside its text (code 54).
inline const QString DCDomainHTTPStatusKey = QStringLiteral("DCDomainHTTPStatus");
// The error that caused this one, as an OBLError value.
inline const QString OBLUnderlyingErrorKey = QStringLiteral("NSUnderlyingError");

// Number of entries of the message table; codes are 0 to DCErrorCodeCount - 1.
constexpr int DCErrorCodeCount = 57;

// The English message of a code (the translation's lookup key); the table
// is not range-checked, callers pass 0 to 56.
const char* DCErrorMessage(int code);

// An error of domain "DCDomain" whose user information holds only the
// localized message.
OBLError createDCError(quint32 code);

// The full form: the localized message, the underlying error when one is
// given (not null) and the user data when it is valid.
OBLError DCErrorWithCode(qint32 code, const OBLError* underlyingError, const QVariant& userData);
OBLError DCErrorWithCode(qint32 code, const QVariant& userData);
OBLError DCErrorWithCode(qint32 code, const OBLError& underlyingError);
OBLError DCErrorWithCode(qint32 code);

// What the error holds under "DCDomainUserData"; invalid when nothing.
QVariant DCUserData(const OBLError& error);
// The underlying error; empty (no domain) when there is none.
OBLError DCUnderlyingError(const OBLError& error);

// An error slot holds an error once it has a domain; the default OBLError
// is "no error".
inline bool isErrorSet(const OBLError& error)
{
    return !error.domain().isEmpty();
}
// Clears an out-parameter that may be null.
inline void clearError(OBLError* error)
{
    if (error)
        *error = OBLError();
}
// Stores into an out-parameter that may be null.
inline void setError(OBLError* error, const OBLError& value)
{
    if (error)
        *error = value;
}

// The text a log line shows for an error: domain, code and description, as
// the platform printed an error object.
QString errorDescription(const OBLError& error);
