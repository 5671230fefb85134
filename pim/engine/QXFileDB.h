#pragma once
// Where the state files live: one folder, one file per plug-in, phone and
// Mac store.
#include <QString>

#include <mutex>

class QXFileDB
{
public:
    QXFileDB() = default;

    // The given folder, or for an empty one the default: the application
    // data location's "Pimora" folder. Made when missing. Always true.
    bool setDBFolder(const QString& folder = {});
    QString getDBFolder() const;
    // "<folder>/<plugID>_<phoneID>_<storeID>_V3.xml", making the folder when
    // missing; empty when no folder is set or an ID is empty or could leave
    // the folder ("/", "\", "..").
    QString getModuleDB(const QString& plugID, const QString& phoneID, const QString& storeID) const;

    static QString defaultFolder();

private:
    mutable std::mutex m_mutex;
    QString m_DBFolder;
};
