#pragma once
// A candidate of a file scan: a phone path and its kind bits (WSItemFile's).
#include <QString>

#include <memory>

class WSBREFile
{
public:
    WSBREFile() = default;
    WSBREFile(QString path, quint64 type) : m_path(std::move(path)), m_type(type) {}

    const QString& path() const { return m_path; }
    void setPath(const QString& value) { m_path = value; }
    quint64 type() const { return m_type; }
    void setType(quint64 value) { m_type = value; }

private:
    QString m_path;
    quint64 m_type = 0;
};

using WSBREFilePtr = std::shared_ptr<WSBREFile>;
