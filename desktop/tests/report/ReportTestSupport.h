#pragma once
// Shared pieces of the report tests: programs written into a folder that is
// put first on PATH (stand-ins for this computer's journal and crash tools),
// and the children of this process still alive.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <dirent.h>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

namespace reporttest {

inline void writeProgram(const QString& path, const QByteArray& script)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(script);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Pids whose parent is this process.
inline std::set<int> childPids()
{
    std::set<int> children;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return children;
    while (const dirent* entry = ::readdir(proc)) {
        const int pid = std::atoi(entry->d_name);
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == ::getpid())
            children.insert(pid);
    }
    ::closedir(proc);
    return children;
}

} // namespace reporttest
