#pragma once
// What the library folder tests share: a home of their own per case, files
// and folders made with given dates, and the lines the code logs.
#include "OBLTemporaryHome.h"
#include "PCLogControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>

class LibraryFoldersTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        PCLogControl::setTestLineSink([this](const std::string& line) {
            const std::scoped_lock lock(m_linesLock);
            m_lines.append(QString::fromStdString(line));
        });
    }
    void TearDown() override
    {
        PCLogControl::setTestLineSink({});
        OBLHomeTest::TearDown();
    }

    // A file below the home (folders made), with some content.
    QString file(const QString& relative, const QByteArray& content = "x") const
    {
        const QString path = homePath() + u'/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << qPrintable(path);
        out.write(content);
        return path;
    }
    QString folder(const QString& relative) const
    {
        const QString path = homePath() + u'/' + relative;
        QDir().mkpath(path);
        return path;
    }
    // The entry's modification time, in whole seconds since 1970.
    static void setModified(const QString& path, qint64 seconds)
    {
        const timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << qPrintable(path);
    }

    QStringList lines() const
    {
        const std::scoped_lock lock(m_linesLock);
        return m_lines;
    }
    bool logged(const QString& line) const { return lines().contains(line); }

    static QSet<QString> setOf(const QStringList& list) { return QSet<QString>(list.cbegin(), list.cend()); }

private:
    mutable std::mutex m_linesLock;
    QStringList m_lines;
};
