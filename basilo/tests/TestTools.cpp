#include "TestTools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include <unistd.h>

namespace {

// A folder that only the process that made it removes, when that process
// exits: a forked child that exits shares its parent's folder and leaves it.
class ProcessFolder
{
public:
    explicit ProcessFolder(const QString& pattern) : m_dir(pattern) {}
    ~ProcessFolder()
    {
        if (getpid() != m_owner)
            m_dir.setAutoRemove(false);
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    const pid_t m_owner = getpid();
};

// Every test process (death-test children included) keeps its temporary
// files in a folder of its own, removed when it exits. A death-test child
// ends in std::exit, which skips the destructors of the fixture's temporary
// folders but not this one, so whatever it made below the folder goes too.
// Its settings live there as well, so the user's configuration never leaks
// into a result.
const bool filesSandboxed = [] {
    static ProcessFolder root(QDir::tempPath() + QStringLiteral("/basilo-tests-XXXXXX"));
    qputenv("TMPDIR", root.path().toUtf8());
    static ProcessFolder configHome(root.path() + QStringLiteral("/config-XXXXXX"));
    qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    return true;
}();

} // namespace

QByteArray runTool(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        ADD_FAILURE() << "cannot start " << program.toStdString();
        return {};
    }
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(u' ').toStdString() << " failed: "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray patternBytes(qsizetype size, unsigned seed)
{
    std::mt19937 generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(generator() & 0xff);
    return bytes;
}

void inChild(const std::function<bool()>& scenario)
{
    std::exit(scenario() ? 0 : 1);
}
