#pragma once
// The home a bookmark fuzz target runs in: a temporary folder made the
// user's home and configuration, data and cache folders before anything
// reads a setting, so that no run touches the real ones; the instant clock,
// so that a store's waits take no time. Gone at the process's end.
#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

class BookmarkFuzzHome
{
public:
    // In memory where the system has a folder for it: the stores write
    // their files whole, and a disk would make every run wait on them.
    BookmarkFuzzHome()
        : m_home(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/orbilo-bookmarks-fuzz-XXXXXX")
                                                           : QDir::tempPath() + QStringLiteral("/orbilo-bookmarks-fuzz-XXXXXX"))
    {
        if (!m_home.isValid())
            std::abort();
        for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(variable, m_home.path().toUtf8());
        QCoreApplication::setOrganizationName(QStringLiteral("OrbiloFuzz"));
        QCoreApplication::setApplicationName(QStringLiteral("bookmarks"));
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
    }
    QString path(const QString& name) const { return QDir(m_home.path()).filePath(name); }

private:
    QTemporaryDir m_home;
};
