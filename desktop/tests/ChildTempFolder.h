#pragma once
// Children a test kills with -9 may die between SQLite's creating a
// temporary file and its unlinking it: while this lives, the children
// started keep those files in a folder of the test's own, which goes with
// whatever they left in it.
#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

class ChildTempFolder
{
public:
    ChildTempFolder()
        : m_had(qEnvironmentVariableIsSet("SQLITE_TMPDIR")), m_before(qgetenv("SQLITE_TMPDIR"))
    {
        qputenv("SQLITE_TMPDIR", m_folder.path().toLocal8Bit());
    }
    ~ChildTempFolder()
    {
        if (m_had)
            qputenv("SQLITE_TMPDIR", m_before);
        else
            qunsetenv("SQLITE_TMPDIR");
    }
    ChildTempFolder(const ChildTempFolder&) = delete;
    ChildTempFolder& operator=(const ChildTempFolder&) = delete;

private:
    QTemporaryDir m_folder;
    bool m_had;
    QByteArray m_before;
};
