#pragma once
// One phone file that has (or is getting) a stored copy in the backup's file
// area, and one row of tDBItemFile. The stored fields are the last completed
// backup's; the curr… fields and the flags are what this job found, and
// never reach the database.
#include <QString>

#include <memory>

class WSItemFile
{
public:
    // Kind bits of type.
    static constexpr quint64 typeScanned = 1;
    static constexpr quint64 typeAppFile = 2;
    static constexpr quint64 typePhotoEvent = 4;

    quint64 fileId() const { return m_fileId; }
    void setFileId(quint64 value) { m_fileId = value; }
    const QString& volume() const { return m_volume; }
    void setVolume(const QString& value) { m_volume = value; }
    const QString& path() const { return m_path; }
    void setPath(const QString& value) { m_path = value; }
    const QString& targetPath() const { return m_targetPath; }
    void setTargetPath(const QString& value) { m_targetPath = value; }
    const QString& tempTargetPath() const { return m_tempTargetPath; }
    void setTempTargetPath(const QString& value) { m_tempTargetPath = value; }
    // The stored copy a fresh copy of this job replaces (its row still names
    // it until the commit); null when the copy keeps its place.
    const QString& previousTargetPath() const { return m_previousTargetPath; }
    void setPreviousTargetPath(const QString& value) { m_previousTargetPath = value; }
    const QString& name() const { return m_name; }
    void setName(const QString& value) { m_name = value; }
    const QString& currName() const { return m_currName; }
    void setCurrName(const QString& value) { m_currName = value; }
    quint64 size() const { return m_size; }
    void setSize(quint64 value) { m_size = value; }
    quint64 currSize() const { return m_currSize; }
    void setCurrSize(quint64 value) { m_currSize = value; }
    double anchor() const { return m_anchor; }
    void setAnchor(double value) { m_anchor = value; }
    double currModifiedTime() const { return m_currModifiedTime; }
    void setCurrModifiedTime(double value) { m_currModifiedTime = value; }
    quint64 type() const { return m_type; }
    void setType(quint64 value) { m_type = value; }
    quint64 attr() const { return m_attr; }
    void setAttr(quint64 value) { m_attr = value; }
    bool targetExisted() const { return m_targetExisted; }
    void setTargetExisted(bool value) { m_targetExisted = value; }
    bool sourceExisted() const { return m_sourceExisted; }
    void setSourceExisted(bool value) { m_sourceExisted = value; }
    bool synced() const { return m_synced; }
    void setSynced(bool value) { m_synced = value; }

private:
    quint64 m_fileId = 0;
    QString m_volume;
    QString m_path;
    QString m_targetPath;
    QString m_tempTargetPath;
    QString m_previousTargetPath;
    QString m_name;
    QString m_currName;
    quint64 m_size = 0;
    quint64 m_currSize = 0;
    double m_anchor = 0;
    double m_currModifiedTime = 0;
    quint64 m_type = 0;
    quint64 m_attr = 0;
    bool m_targetExisted = false;
    bool m_sourceExisted = false;
    bool m_synced = false;
};

using WSItemFilePtr = std::shared_ptr<WSItemFile>;
