#include "OBLError.h"

#include <utility>

const QString OBLError::localizedDescriptionKey = QStringLiteral("NSLocalizedDescription");

OBLError::OBLError(QString domain, int code, QVariantMap userInfo)
    : m_domain(std::move(domain)), m_code(code), m_userInfo(std::move(userInfo))
{
}

QString OBLError::localizedDescription() const
{
    const QVariant text = m_userInfo.value(localizedDescriptionKey);
    if (text.isValid())
        return text.toString();
    return QStringLiteral("The operation couldn\u2019t be completed. (%1 error %2.)").arg(m_domain).arg(m_code);
}
