#pragma once
// The exceptions that end a CD read, a rip or an encode: a name as the
// platform's exception class gives one, and the reason.
#include <QString>

#include <stdexcept>

class PCException : public std::runtime_error
{
public:
    PCException(const QString& name, const QString& reason)
        : std::runtime_error(reason.toStdString()), m_name(name), m_reason(reason) {}
    QString name() const { return m_name; }
    QString reason() const { return m_reason; }

    // A broken condition the caller cannot go on from.
    static PCException assertion(const QString& reason)
    {
        return PCException(QStringLiteral("NSInternalInconsistencyException"), reason);
    }

private:
    QString m_name;
    QString m_reason;
};

// A stop the user asked for, unwinding the ripper or an encoder.
class PCStopException : public PCException
{
public:
    explicit PCStopException(const QString& reason) : PCException(QStringLiteral("StopException"), reason) {}
    static PCStopException exceptionWithReason(const QString& reason) { return PCStopException(reason); }
};
