#pragma once
// The desktop's error object: a domain, a code and a user-information map,
// handed back through an out-parameter beside a false or null result.
#include <QString>
#include <QVariantMap>

class OBLError
{
public:
    // The user-information key whose text localizedDescription() shows.
    static const QString localizedDescriptionKey;

    OBLError() = default;
    OBLError(QString domain, int code, QVariantMap userInfo = {});

    const QString& domain() const { return m_domain; }
    int code() const { return m_code; }
    const QVariantMap& userInfo() const { return m_userInfo; }

    // The text under localizedDescriptionKey, else the generic
    // "The operation couldn’t be completed. (<domain> error <code>.)".
    QString localizedDescription() const;

private:
    QString m_domain;
    int m_code = 0;
    QVariantMap m_userInfo;
};
