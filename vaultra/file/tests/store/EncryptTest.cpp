// Stored copies of the file backup: fresh names, whole-file AES that a
// stock AES tool reads, and decryption that gives back exactly the phone's
// bytes or nothing.
#include "ChildProgram.h"
#include "Encrypt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString encryptTestKey = QStringLiteral("k3Y-of-the-phone+0123456789abcdefXYZ");

void encryptTestWrite(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray encryptTestRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A stock AES-256-ECB decryption with the key bytes the pass phrase gives.
std::optional<QByteArray> opensslDecrypt(const QString& encrypted, const QString& out)
{
    QByteArray key = encryptTestKey.toUtf8().left(32);
    key.append(QByteArray(32 - key.size(), '\0'));
    ChildProgram openssl({QStringLiteral("openssl"), QStringLiteral("enc"), QStringLiteral("-d"),
                          QStringLiteral("-aes-256-ecb"), QStringLiteral("-nopad"), QStringLiteral("-K"),
                          QString::fromLatin1(key.toHex()), QStringLiteral("-in"), encrypted, QStringLiteral("-out"),
                          out});
    if (!openssl.start() || openssl.waitExit(std::chrono::seconds(30)) != 0)
        return std::nullopt;
    return encryptTestRead(out);
}

QByteArray encryptTestBytes(qsizetype size)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + 7) % 251);
    return bytes;
}

} // namespace

class vaultraFileEncrypt : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_area.isValid());
        m_working = m_area.filePath(QStringLiteral("fileBackup"));
        m_files = m_area.filePath(QStringLiteral("files"));
        m_restoreWork = m_area.filePath(QStringLiteral("restore-work"));
        QDir().mkpath(m_working);
        QDir().mkpath(m_files);
        QDir().mkpath(m_restoreWork);
    }
    // A fresh copy of a phone file in the working folder, as the backup leaves it.
    WSItemFile copied(const QString& name, const QByteArray& bytes)
    {
        WSItemFile item;
        item.setCurrName(name);
        item.setCurrSize(quint64(bytes.size()));
        item.setTempTargetPath(m_working + QStringLiteral("/%1+%2").arg(bytes.size()).arg(name));
        encryptTestWrite(item.tempTargetPath(), bytes);
        return item;
    }
    // What the commit does: the working copy becomes the stored one.
    void commit(WSItemFile& item)
    {
        ASSERT_TRUE(QFile::rename(item.tempTargetPath(), item.targetPath()));
        item.setSize(item.currSize());
        item.setTempTargetPath(QString());
    }

    QTemporaryDir m_area;
    QString m_working;
    QString m_files;
    QString m_restoreWork;
};

TEST_F(vaultraFileEncrypt, encryptedCopiesReadWithStockAesAndComeBackExactly)
{
    const QRegularExpression uuidName(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    struct Case
    {
        const char* name;
        qsizetype size;
    } cases[] = {
        {"empty.jpg", 0}, {"one.mp3", 1}, {"block.png", 16}, {"spaces.txt", 15}, {"report.pdf", 17}, {"movie.mp4", 70003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Text that itself ends in spaces must keep them.
        const QByteArray bytes = QByteArray(c.name) == "spaces.txt" ? QByteArray("ends in spaces ", c.size)
                                                                    : encryptTestBytes(c.size);
        WSItemFile item = copied(QString::fromUtf8(c.name), bytes);
        const QString plainWorking = item.tempTargetPath();
        ASSERT_TRUE(Encrypt::encryptFile(item, encryptTestKey));
        EXPECT_FALSE(QFileInfo::exists(plainWorking)); // removed at once, not at the job's end
        const QString stored = QFileInfo(item.tempTargetPath()).fileName();
        EXPECT_TRUE(uuidName.match(stored).hasMatch()) << qPrintable(stored);
        EXPECT_EQ(QFileInfo(item.tempTargetPath()).path(), m_working);
        EXPECT_EQ(item.targetPath(), m_files + u'/' + stored);
        EXPECT_TRUE(item.previousTargetPath().isEmpty());
        EXPECT_EQ(QFileInfo(item.tempTargetPath()).size(), (c.size + 15) / 16 * 16);

        const std::optional<QByteArray> stock =
            opensslDecrypt(item.tempTargetPath(), m_area.filePath(QStringLiteral("openssl.out")));
        ASSERT_TRUE(stock);
        EXPECT_EQ(stock->left(c.size), bytes);
        EXPECT_EQ(stock->mid(c.size), QByteArray(stock->size() - c.size, ' '));

        commit(item);
        ASSERT_TRUE(Encrypt::decryptFile(item, encryptTestKey, m_restoreWork));
        EXPECT_EQ(item.tempTargetPath(), m_restoreWork + u'/' + stored);
        EXPECT_EQ(QDir(m_restoreWork).entryList(QDir::Files | QDir::Hidden), QStringList{stored});
        EXPECT_EQ(encryptTestRead(item.tempTargetPath()), bytes);
        EXPECT_EQ(QFileInfo(item.tempTargetPath()).size(), c.size);
        QFile::remove(item.tempTargetPath());
    }
}

TEST_F(vaultraFileEncrypt, damagedStoredCopiesAreNeverHandedOn)
{
    const QByteArray bytes = encryptTestBytes(100);
    WSItemFile item = copied(QStringLiteral("p.jpg"), bytes);
    ASSERT_TRUE(Encrypt::encryptFile(item, encryptTestKey));
    commit(item);
    const QByteArray encrypted = encryptTestRead(item.targetPath());
    const QString sent = m_restoreWork + u'/' + QFileInfo(item.targetPath()).fileName();

    QByteArray otherTail = encrypted;
    otherTail[otherTail.size() - 1] = char(otherTail.at(otherTail.size() - 1) ^ 0x55);
    struct Case
    {
        const char* name;
        QByteArray stored;
        quint64 size;
    } cases[] = {
        {"truncated by a block", encrypted.left(encrypted.size() - 16), 100},
        {"cut inside a block", encrypted.left(encrypted.size() - 3), 100},
        {"a row that says more", encrypted, 120},
        {"a last block that is not the fill", otherTail, 100},
        {"nothing at all", QByteArray(), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        encryptTestWrite(item.targetPath(), c.stored);
        item.setSize(c.size);
        EXPECT_FALSE(Encrypt::decryptFile(item, encryptTestKey, m_restoreWork));
        EXPECT_FALSE(QFileInfo::exists(sent));
        EXPECT_TRUE(item.tempTargetPath().isEmpty());
        // No partial copy is left in the work folder either.
        EXPECT_EQ(QDir(m_restoreWork).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
    QFile::remove(item.targetPath());
    EXPECT_FALSE(Encrypt::decryptFile(item, encryptTestKey, m_restoreWork));
}

TEST_F(vaultraFileEncrypt, plainJobsMoveCopiesUnderFreshNames)
{
    const QByteArray bytes = encryptTestBytes(33);
    WSItemFile item = copied(QStringLiteral("a.jpg"), bytes);
    const QString earlier = m_files + QStringLiteral("/EARLIER");
    item.setTargetPath(earlier);
    ASSERT_TRUE(Encrypt::encryptFile(item, QString()));
    EXPECT_EQ(encryptTestRead(item.tempTargetPath()), bytes);
    EXPECT_NE(item.targetPath(), earlier);
    EXPECT_EQ(item.previousTargetPath(), earlier);
    EXPECT_EQ(QFileInfo(item.targetPath()).fileName(), QFileInfo(item.tempTargetPath()).fileName());

    // A copy that is not there fails and keeps the record's stored copy.
    WSItemFile missing;
    missing.setTempTargetPath(m_working + QStringLiteral("/9+gone.jpg"));
    missing.setTargetPath(earlier);
    EXPECT_FALSE(Encrypt::encryptFile(missing, QString()));
    EXPECT_FALSE(Encrypt::encryptFile(missing, encryptTestKey));
    EXPECT_EQ(missing.targetPath(), earlier);
    EXPECT_FALSE(QFileInfo::exists(missing.tempTargetPath()));
}

TEST_F(vaultraFileEncrypt, storedCopiesFollowAChangedSetting)
{
    const QByteArray bytes = encryptTestBytes(45);
    WSItemFile item = copied(QStringLiteral("doc.txt"), bytes);
    ASSERT_TRUE(Encrypt::encryptFile(item, QString()));
    commit(item);
    const QString plainStored = item.targetPath();

    // Turned on: the plain stored copy, encrypted, under a fresh name.
    ASSERT_TRUE(Encrypt::encryptExistFile(item, encryptTestKey, m_working));
    EXPECT_EQ(item.previousTargetPath(), plainStored);
    EXPECT_EQ(QFileInfo(item.tempTargetPath()).path(), m_working);
    EXPECT_EQ(QFileInfo(item.tempTargetPath()).size(), 48);
    EXPECT_EQ(encryptTestRead(plainStored), bytes); // untouched until the commit
    commit(item);
    const QString encryptedStored = item.targetPath();

    // Turned off: decrypted and cut to the row's size.
    ASSERT_TRUE(Encrypt::decryptExistFile(item, encryptTestKey, m_working));
    EXPECT_EQ(item.previousTargetPath(), encryptedStored);
    EXPECT_EQ(encryptTestRead(item.tempTargetPath()), bytes);

    // An encrypted stored copy that does not decrypt to its size is left as it is.
    commit(item);
    ASSERT_TRUE(Encrypt::encryptExistFile(item, encryptTestKey, m_working));
    commit(item);
    const QString kept = item.targetPath();
    item.setSize(29);
    EXPECT_FALSE(Encrypt::decryptExistFile(item, encryptTestKey, m_working));
    EXPECT_EQ(item.targetPath(), kept);
    EXPECT_FALSE(QFileInfo::exists(item.tempTargetPath()));
    EXPECT_EQ(QFileInfo(kept).size(), 48);
    EXPECT_TRUE(Encrypt::documentItemP(QStringLiteral("a.DOCX")));
    EXPECT_FALSE(Encrypt::documentItemP(QStringLiteral("a.jpg")));
}
