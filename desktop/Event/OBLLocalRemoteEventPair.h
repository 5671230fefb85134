#pragma once
// One stored pairing of a local event with an event on a phone, and the
// local event's snapshot when the pair was made.
#include <QString>

class OBLLocalRemoteEventPair
{
public:
    const QString& local() const { return m_local; }
    void setLocal(QString value) { m_local = std::move(value); }
    const QString& remote() const { return m_remote; }
    void setRemote(QString value) { m_remote = std::move(value); }
    const QString& importSnapshot() const { return m_importSnapshot; }
    void setImportSnapshot(QString value) { m_importSnapshot = std::move(value); }

private:
    QString m_local;
    QString m_remote;
    QString m_importSnapshot;
};
