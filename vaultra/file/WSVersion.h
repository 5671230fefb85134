#pragma once
// A row of tDBVersion.
#include <QString>

#include <memory>

class WSVersion
{
public:
    quint64 verId() const { return m_verId; }
    void setVerId(quint64 value) { m_verId = value; }
    const QString& version() const { return m_version; }
    void setVersion(const QString& value) { m_version = value; }
    const QString& verDesc() const { return m_verDesc; }
    void setVerDesc(const QString& value) { m_verDesc = value; }

private:
    quint64 m_verId = 0;
    QString m_version;
    QString m_verDesc;
};

using WSVersionPtr = std::shared_ptr<WSVersion>;
