// Property-list files read by the bounded reader: what it refuses before it
// reads, and that each refusal names the file.
#include "PropertyListReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(basiloPropertyListFile, onlyARegularFileHoldingAListIsRead)
{
    QTemporaryDir folder;
    const auto write = [&](const char* name, const QByteArray& bytes) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    const QString fifo = folder.filePath(QStringLiteral("pipe.plist"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir(folder.path()).mkdir(QStringLiteral("folder.plist"));
    const struct
    {
        const char* name;
        QString path;
        const char* error; // empty: read
    } cases[] = {
        {"a list", write("list.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key>"
                                       "<string>v</string></dict></plist>"),
         ""},
        {"a missing file", folder.filePath(QStringLiteral("missing.plist")), "cannot be read"},
        {"an empty file", write("empty.plist", ""), "the property list is empty"},
        {"a pipe, which would hold the reader at its open", fifo, "is no regular file"},
        {"a folder", folder.filePath(QStringLiteral("folder.plist")), "is no regular file"},
        {"no list", write("text.plist", "just text"), "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const std::optional<QVariantMap> root = PropertyListReader::readDictionaryFile(c.path, &error);
        if (*c.error == '\0') {
            ASSERT_TRUE(root);
            EXPECT_EQ(root->value(QStringLiteral("k")).toString(), QStringLiteral("v"));
            continue;
        }
        EXPECT_FALSE(root);
        EXPECT_TRUE(error.startsWith(c.path)) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
    }
}
