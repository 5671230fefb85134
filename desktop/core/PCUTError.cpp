#include "PCUTError.h"

PCUTError& PCUTError::sharedPCUTError()
{
    static PCUTError instance;
    return instance;
}

void PCUTError::setErrorCode(int code, const QString& message)
{
    std::lock_guard guard(m_lock);
    m_errorCode = code;
    m_errorMessage = message;
}

void PCUTError::reset()
{
    std::lock_guard guard(m_lock);
    m_errorCode = 0;
}

bool PCUTError::hasError() const
{
    return errorCode() != 0;
}

int PCUTError::errorCode() const
{
    std::lock_guard guard(m_lock);
    return m_errorCode;
}

QString PCUTError::errorMessage() const
{
    std::lock_guard guard(m_lock);
    return m_errorMessage;
}
