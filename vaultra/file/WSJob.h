#pragma once
// The row of tDBJob for one job id. jobDesc is the encryption marker: "nil"
// for a backup made without encryption, the file-backup pass phrase for one
// made with it, empty when a restore created the row.
#include <QString>

#include <memory>

class WSJob
{
public:
    quint64 dbId() const { return m_dbId; }
    void setDbId(quint64 value) { m_dbId = value; }
    const QString& jobId() const { return m_jobId; }
    void setJobId(const QString& value) { m_jobId = value; }
    const QString& jobDesc() const { return m_jobDesc; }
    void setJobDesc(const QString& value) { m_jobDesc = value; }
    // In memory 1 finished, 0 cancelled; the column keeps what the insert wrote.
    quint64 status() const { return m_status; }
    void setStatus(quint64 value) { m_status = value; }

private:
    quint64 m_dbId = 0;
    QString m_jobId;
    QString m_jobDesc;
    quint64 m_status = 0;
};

using WSJobPtr = std::shared_ptr<WSJob>;
