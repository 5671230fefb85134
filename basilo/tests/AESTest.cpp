// AES of data and files. Reference bytes come from the openssl command line.
#include "AES256ECBCipher.h"
#include "DataAES.h"
#include "FileManagerAES.h"
#include "OBLError.h"

#include "TestTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString errorDomain = QStringLiteral("AES Encryption");

// openssl enc over data already padded to whole blocks, with a raw key.
QByteArray opensslAes256Ecb(const QByteArray& padded, const QByteArray& key32)
{
    return runTool(QStringLiteral("openssl"),
                   {QStringLiteral("enc"), QStringLiteral("-aes-256-ecb"), QStringLiteral("-nopad"), QStringLiteral("-K"),
                    QString::fromLatin1(key32.toHex())},
                   padded);
}

QByteArray spacePadded(QByteArray data)
{
    if (data.size() % 16)
        data.append(16 - data.size() % 16, ' ');
    return data;
}

QByteArray zeroFilledKey(const char* prefix)
{
    QByteArray key(prefix);
    key.append(32 - key.size(), '\0');
    return key;
}

void expectAesError(const OBLError& error, const char* description)
{
    EXPECT_EQ(error.domain(), errorDomain);
    EXPECT_EQ(error.code(), 1000);
    EXPECT_EQ(error.userInfo(), (QVariantMap{{QStringLiteral("description"), QString::fromLatin1(description)}}));
}

// Root may write any file. While it lives, a process running as root acts as
// "nobody" in the folder (made writable for everyone), so that a file without
// write permission is one it may not write.
class ActingAsNobody
{
public:
    explicit ActingAsNobody(const QString& folder)
    {
        if (::geteuid() != 0)
            return;
        ::chmod(QFile::encodeName(folder).constData(), 0777);
        // The folders above it (a test process's own temporary folder is
        // private) must let the other user through, or every open fails
        // for that reason alone.
        for (QDir above = QFileInfo(folder).dir(); !above.isRoot(); above.cdUp()) {
            const QByteArray name = QFile::encodeName(above.absolutePath());
            struct stat status{};
            if (::stat(name.constData(), &status) == 0 && (status.st_mode & (S_IXGRP | S_IXOTH)) != (S_IXGRP | S_IXOTH)
                && ::chmod(name.constData(), (status.st_mode & 07777) | S_IXGRP | S_IXOTH) == 0)
                m_opened.emplace_back(name, status.st_mode & 07777);
        }
        m_acting = ::seteuid(65534) == 0;
    }
    ~ActingAsNobody()
    {
        if (m_acting) {
            EXPECT_EQ(::seteuid(0), 0);
        }
        for (const auto& [name, mode] : m_opened)
            ::chmod(name.constData(), mode);
    }
    ActingAsNobody(const ActingAsNobody&) = delete;
    ActingAsNobody& operator=(const ActingAsNobody&) = delete;

private:
    bool m_acting = false;
    std::vector<std::pair<QByteArray, mode_t>> m_opened;
};

class basiloAESFile : public testing::Test
{
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QStringList folderEntries(const char* folder = ".") const
    {
        return QDir(path(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_dir;
    const QString m_passphrase = QStringLiteral("backup pass phrase");
};

} // namespace

TEST(basiloAESData, matchesOpenSSLWithSpacePaddingAndZeroFilledKey)
{
    struct Case
    {
        qsizetype size;
        QString passphrase;
        QByteArray key;
    };
    const QString longPassphrase = QString(32, u'K') + QStringLiteral("only the first 32 bytes count");
    QByteArray raw(32, Qt::Uninitialized);
    for (int i = 0; i < 32; ++i)
        raw[i] = char(0xE0 + i);
    const QString tag = AES256ECBCipher::rawKeyTag;
    const QString rawHex = QString::fromLatin1(raw.toHex());
    const Case cases[] = {
        {16, QStringLiteral("abc"), zeroFilledKey("abc")},
        {17, QStringLiteral("abc"), zeroFilledKey("abc")},
        {1000, QStringLiteral("schl\u00fcssel"), zeroFilledKey("schl\xc3\xbcssel")},
        {33, longPassphrase, QByteArray(32, 'K')},
        // The random-key form gives its bytes, text after them or not.
        {48, tag + rawHex, raw},
        {49, tag + rawHex + QStringLiteral("8c1f2e3d4b5a69788796a5b4c3d2e1f0"), raw},
        // Anything short of it is text.
        {50, tag + rawHex.left(63), (tag + rawHex).toUtf8().left(32)},
        {51, tag + rawHex.toUpper(), (tag + rawHex.toUpper()).toUtf8().left(32)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const QByteArray plain = patternBytes(c.size, unsigned(c.size));
        const QByteArray cipher = AESEncryptWithPassphrase(plain, c.passphrase);
        EXPECT_EQ(cipher, opensslAes256Ecb(spacePadded(plain), c.key));
        EXPECT_EQ(AESDecryptWithPassphrase(cipher, c.passphrase), spacePadded(plain));
    }
}

TEST(basiloAESData, aRandomKeyPassphraseCarriesFreshGeneratorBytes)
{
    const QString first = AES256ECBCipher::randomKeyPassphrase();
    const QString second = AES256ECBCipher::randomKeyPassphrase();
    ASSERT_TRUE(first.startsWith(AES256ECBCipher::rawKeyTag));
    EXPECT_EQ(first.size(), AES256ECBCipher::rawKeyTag.size() + 64);
    EXPECT_EQ(AES256ECBCipher::keyFromPassphrase(first).toHex(), first.mid(AES256ECBCipher::rawKeyTag.size()).toLatin1());
    EXPECT_NE(AES256ECBCipher::keyFromPassphrase(first), AES256ECBCipher::keyFromPassphrase(second));
}

TEST(basiloAESData, blockLengthsAndPaddingSpaces)
{
    const QString passphrase = QStringLiteral("pw");
    EXPECT_TRUE(AESEncryptWithPassphrase(QByteArray(), passphrase).isEmpty());
    EXPECT_EQ(AESEncryptWithPassphrase(QByteArray(16, 'a'), passphrase).size(), 16);

    const QByteArray seventeen("seventeen bytes!!");
    ASSERT_EQ(seventeen.size(), 17);
    const QByteArray cipher = AESEncryptWithPassphrase(seventeen, passphrase);
    ASSERT_EQ(cipher.size(), 32);
    EXPECT_EQ(AESDecryptWithPassphrase(cipher, passphrase), seventeen + QByteArray(15, ' '));

    // A trailing partial block is never produced by encryption; it is left out.
    EXPECT_EQ(AESDecryptWithPassphrase(cipher.left(20), passphrase), seventeen.left(16));
}

TEST_F(basiloAESFile, roundTripMatchesDataEncryption)
{
    // Larger than one read chunk, ending in a partial block.
    const QByteArray plain = patternBytes(9 * 1024 * 1024 + 5, 3);
    writeFile(path("plain"), plain);
    writeFile(path("cipher"), "an older file in the way");

    OBLError error;
    ASSERT_TRUE(FileManagerAES::AESEncryptFile(path("plain"), path("cipher"), m_passphrase, &error));
    const QByteArray cipher = readFile(path("cipher"));
    EXPECT_EQ(cipher.size(), plain.size() + 11);
    EXPECT_TRUE(cipher == AESEncryptWithPassphrase(plain, m_passphrase));

    ASSERT_TRUE(FileManagerAES::AESDecryptFile(path("cipher"), path("back"), m_passphrase, &error));
    EXPECT_TRUE(readFile(path("back")) == plain + QByteArray(11, ' '));
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("back"), QStringLiteral("cipher"), QStringLiteral("plain")}));
}

TEST_F(basiloAESFile, emptyAndBlockAlignedFiles)
{
    for (qsizetype size : {0, 48}) {
        SCOPED_TRACE(size);
        const QByteArray plain = patternBytes(size, 5);
        writeFile(path("plain"), plain);
        ASSERT_TRUE(FileManagerAES::AESEncryptFile(path("plain"), path("cipher"), m_passphrase));
        EXPECT_EQ(readFile(path("cipher")), AESEncryptWithPassphrase(plain, m_passphrase));
        ASSERT_TRUE(FileManagerAES::AESDecryptFile(path("cipher"), path("back"), m_passphrase));
        EXPECT_EQ(readFile(path("back")), plain);
    }
}

TEST_F(basiloAESFile, partialTrailingBlockIsAnErrorAndLeavesNoDestination)
{
    writeFile(path("twenty"), patternBytes(20, 9));
    OBLError error;
    EXPECT_FALSE(FileManagerAES::AESDecryptFile(path("twenty"), path("out"), m_passphrase, &error));
    expectAesError(error, "Encrypted file length is not a multiple of 16 bytes");
    EXPECT_FALSE(QFile::exists(path("out")));

    // An existing destination stays as it was.
    writeFile(path("out"), "kept");
    EXPECT_FALSE(FileManagerAES::AESDecryptFile(path("twenty"), path("out"), m_passphrase));
    EXPECT_EQ(readFile(path("out")), QByteArray("kept"));
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("out"), QStringLiteral("twenty")}));
}

TEST_F(basiloAESFile, openErrors)
{
    writeFile(path("plain"), "some text");
    struct Case
    {
        QString source;
        QString destination;
    };
    const Case cases[] = {
        {path("missing"), path("out")},
        {path("plain"), path("no-such-folder/out")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination.toStdString());
        OBLError error;
        EXPECT_FALSE(FileManagerAES::AESEncryptFile(c.source, c.destination, m_passphrase, &error));
        expectAesError(error, "File Open Error");
        error = OBLError();
        EXPECT_FALSE(FileManagerAES::AESDecryptFile(c.source, c.destination, m_passphrase, &error));
        expectAesError(error, "File Open Error");
        EXPECT_FALSE(FileManagerAES::AESEncryptFile(c.source, c.destination, m_passphrase, nullptr));
    }
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("plain")});
}

TEST_F(basiloAESFile, writeErrorLeavesNoDestination)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString source = path("plain");
    const QString destination = path("cipher");
    writeFile(source, patternBytes(256 * 1024, 11));
    // In a child process: a file-size limit makes every write past 64 KiB fail.
    EXPECT_EXIT(inChild([&] {
                    std::signal(SIGXFSZ, SIG_IGN);
                    rlimit limit{};
                    limit.rlim_cur = limit.rlim_max = 64 * 1024;
                    setrlimit(RLIMIT_FSIZE, &limit);
                    OBLError error;
                    const bool done = FileManagerAES::AESEncryptFile(source, destination, m_passphrase, &error);
                    return !done && error.domain() == errorDomain && error.code() == 1000
                           && error.userInfo().value(QStringLiteral("description")) == QStringLiteral("File write error")
                           && !QFile::exists(destination);
                }),
                testing::ExitedWithCode(0), testing::_);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("plain")});
}

TEST_F(basiloAESFile, symbolicLinksAreWrittenThroughAndStayLinks)
{
    const QByteArray plain = patternBytes(100, 13);
    const QByteArray cipher = AESEncryptWithPassphrase(plain, m_passphrase);
    writeFile(path("plain"), plain);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("real")));
    writeFile(path("real/cipher"), "an older file behind the link");
    // Relative to the link's own folder; the second one points at nothing yet,
    // the third is absolute and goes through the second.
    ASSERT_TRUE(QFile::link(QStringLiteral("real/cipher"), path("link")));
    ASSERT_TRUE(QFile::link(QStringLiteral("real/new"), path("fresh")));
    ASSERT_TRUE(QFile::link(path("fresh"), path("chain")));

    OBLError error;
    ASSERT_TRUE(FileManagerAES::AESEncryptFile(path("plain"), path("link"), m_passphrase, &error));
    EXPECT_TRUE(QFileInfo(path("link")).isSymLink());
    EXPECT_EQ(readFile(path("real/cipher")), cipher);

    ASSERT_TRUE(FileManagerAES::AESDecryptFile(path("link"), path("chain"), m_passphrase, &error));
    EXPECT_TRUE(QFileInfo(path("chain")).isSymLink());
    EXPECT_TRUE(QFileInfo(path("fresh")).isSymLink());
    EXPECT_EQ(readFile(path("real/new")), plain + QByteArray(12, ' '));

    // Nothing left beside either end.
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("chain"), QStringLiteral("fresh"), QStringLiteral("link"),
                                            QStringLiteral("plain"), QStringLiteral("real")}));
    EXPECT_EQ(folderEntries("real"), (QStringList{QStringLiteral("cipher"), QStringLiteral("new")}));
}

TEST_F(basiloAESFile, destinationsThatCannotBeOpenedAreRefusedBeforeAnyWork)
{
    writeFile(path("plain"), patternBytes(1000, 17));
    ASSERT_TRUE(QFile::setPermissions(path("plain"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    writeFile(path("locked"), "kept");
    ASSERT_TRUE(QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    ASSERT_TRUE(QFile::link(QStringLiteral("folder"), path("folderLink")));
    ASSERT_TRUE(QFile::link(QStringLiteral("locked"), path("lockedLink")));
    ASSERT_TRUE(QFile::link(QStringLiteral("loop"), path("loop")));

    {
        ActingAsNobody nobody(m_dir.path());
        ASSERT_FALSE(readFile(path("plain")).isEmpty()) << "the source must stay readable";
        for (const char* destination : {"folder", "folderLink", "locked", "lockedLink", "loop"}) {
            SCOPED_TRACE(destination);
            OBLError error;
            EXPECT_FALSE(FileManagerAES::AESEncryptFile(path("plain"), path(destination), m_passphrase, &error));
            expectAesError(error, "File Open Error");
            error = OBLError();
            EXPECT_FALSE(FileManagerAES::AESDecryptFile(path("plain"), path(destination), m_passphrase, &error));
            expectAesError(error, "File Open Error");
        }
    }
    EXPECT_EQ(readFile(path("locked")), QByteArray("kept"));
    EXPECT_TRUE(QFileInfo(path("folder")).isDir());
    EXPECT_TRUE(folderEntries("folder").isEmpty());
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("folder"), QStringLiteral("folderLink"),
                                            QStringLiteral("locked"), QStringLiteral("lockedLink"),
                                            QStringLiteral("loop"), QStringLiteral("plain")}));
}
