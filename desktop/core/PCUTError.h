#pragma once
// The one record of the last report-upload failure: the report run resets it
// at its start and reads it at its end. Callable from any thread.
#include <QString>

#include <mutex>

class PCUTError
{
public:
    static PCUTError& sharedPCUTError();

    void setErrorCode(int code, const QString& message);
    // Code 0; the message is kept.
    void reset();
    bool hasError() const;
    int errorCode() const;
    QString errorMessage() const;

private:
    PCUTError() = default;
    mutable std::mutex m_lock;
    int m_errorCode = 0;
    QString m_errorMessage;
};
