// The update information file as the maker's tools make it: enciphered by
// openssl (AES-256-ECB, no padding, the pass phrase zero-filled to the key)
// over a text whose last block is filled with blanks; and the version rows.
#include "PCIniReader.h"
#include "PCVersionComparator.h"

#include "OBLTemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <limits>

namespace {

// openssl's form of the key: the pass phrase's bytes, then zeros, 32 in all.
QByteArray zeroFilledKeyHex()
{
    QByteArray key(kUpdateInfoObfuscationKey);
    key.append(QByteArray(32 - key.size(), '\0'));
    return key.toHex();
}

// The text enciphered by openssl into the file; false when openssl failed.
bool encipherWithOpenssl(QByteArray plain, const QString& path)
{
    plain.append(QByteArray((16 - plain.size() % 16) % 16, ' '));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {"enc", "-aes-256-ecb", "-nopad", "-K", QString::fromLatin1(zeroFilledKeyHex()),
                                               "-out", path});
    if (!openssl.waitForStarted())
        return false;
    openssl.write(plain);
    openssl.closeWriteChannel();
    return openssl.waitForFinished() && openssl.exitCode() == 0;
}

class appUpdateIniReader : public OBLHomeTest
{
};

} // namespace

TEST_F(appUpdateIniReader, opensslFileParsesWithWindowsLineEndsBlanksAndEqualsSigns)
{
    const QByteArray text = "key before any section=ignored\r\n"
                            "[Zelto]\r\n"
                            "[Zelto_New_Mac]\r\n"
                            "NewestVersion=2.0.1\r\n"
                            "   TestFlag = 1\r\n"
                            "SessionUpdateVersion=Mac_Path\r\n"
                            "NewestVersion=2.0.2\r\n"
                            "no equals sign here\r\n"
                            "Empty=\r\n"
                            "[Mac_v2.0.2_setup]\r\n"
                            "URL=https://cdn.example/link?a=1&b=2\r\n"
                            "[Unclosed\r\n"
                            "k=v\r\n"
                            "[Mac_v2.0.2_setup]\r\n"
                            "Name=setup.zip\r\n"
                            "ByteSize=123";
    const QString path = QDir(homePath()).filePath("Updateinfo_zelto.ini");
    ASSERT_TRUE(encipherWithOpenssl(text, path));
    ASSERT_EQ(QFile(path).size() % 16, 0); // whole blocks, no padding of openssl's
    PCIniReader reader;
    ASSERT_TRUE(reader.parseFile(path));

    EXPECT_TRUE(reader.getSection("Zelto"));
    EXPECT_EQ(reader.get("NewestVersion", "Zelto_New_Mac"), "2.0.2") << "a later key replaces the earlier";
    // The blank before "=" belongs to the key, leading blanks do not.
    EXPECT_TRUE(reader.get("TestFlag", "Zelto_New_Mac").isNull());
    EXPECT_EQ(reader.getInt("TestFlag ", "Zelto_New_Mac"), 1);
    EXPECT_FALSE(reader.exists("Empty", "Zelto_New_Mac"));
    EXPECT_FALSE(reader.exists("key before any section", "Zelto"));
    EXPECT_EQ(reader.get("k", "Unclosed"), "v") << "a section line without ] names the rest of the line";
    // A later section of the same name replaces the earlier one.
    EXPECT_TRUE(reader.get("URL", "Mac_v2.0.2_setup").isNull());
    EXPECT_EQ(reader.get("Name", "Mac_v2.0.2_setup"), "setup.zip");
    // The last line keeps the blanks that filled its block; its number reads.
    EXPECT_TRUE(reader.get("ByteSize", "Mac_v2.0.2_setup").startsWith("123 "));
    EXPECT_EQ(reader.getInt("ByteSize", "Mac_v2.0.2_setup"), 123);
    EXPECT_EQ(reader.getInt("Name", "Mac_v2.0.2_setup"), 0);
    EXPECT_FALSE(reader.getBool("Missing", "Zelto"));
    EXPECT_TRUE(reader.get("NewestVersion", "Nowhere").isNull());

    // A value keeps every "=" after the first.
    PCIniReader plain;
    ASSERT_TRUE(plain.parseText("[S]\nURL=https://h/x?a=1&b==2\n"));
    EXPECT_EQ(plain.get("URL", "S"), "https://h/x?a=1&b==2");
}

TEST_F(appUpdateIniReader, unreadableOrNonUtf8FilesAnswerNoAndKeepTheSections)
{
    PCIniReader reader;
    ASSERT_TRUE(reader.parseText("[Zelto]\nA=1\n"));
    EXPECT_FALSE(reader.parseFile(QDir(homePath()).filePath("missing.ini")));
    const QString path = QDir(homePath()).filePath("latin1.ini");
    ASSERT_TRUE(encipherWithOpenssl("[Other]\nName=caf\xE9\n", path));
    EXPECT_FALSE(reader.parseFile(path));
    EXPECT_EQ(reader.get("A", "Zelto"), "1");
    EXPECT_FALSE(reader.getSection("Other"));
}

TEST(appUpdateVersionComparator, versionRows)
{
    struct Row
    {
        const char* installed;
        const char* offered;
        bool newer;
    };
    const Row rows[] = {
        {"3.1.5", "3.1.10", true}, {"3.2", "3.1.9", false}, {"1.0", "1.0.0", true}, {"1.0.0", "1.0.0", false},
        {"1.9.9", "2.0.0", true},  {"2.0.0", "1.9.9", false}, {"1.a.1", "1.0.2", true}, {"1.0.9", "1.0.10", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.installed) + " -> " + row.offered);
        EXPECT_EQ(PCVersionComparator::isNewVersion(row.installed, row.offered), row.newer);
    }

    const auto product = &PCVersionComparator::getVersionComparatorProduct;
    EXPECT_EQ(product("1.2"), product("1.2.0"));
    EXPECT_EQ(product("1"), product("1.0.0"));
    EXPECT_GT(product("2.0.0"), product("1.9.9"));
    EXPECT_GT(product("1.10.0"), product("1.9.0"));
    EXPECT_GT(product("1.0.10"), product("1.0.9"));
    EXPECT_GT(product("2.0"), product("1.9.9"));
    EXPECT_EQ(product(QString()), 1);
    EXPECT_EQ(product("0.0.1"), 1 + 1 * 5000 * 5000 + 1 * 5000 + 2);
    EXPECT_EQ(PCVersionComparator::normaliseValuesFromArray({"4"}), QStringList({"4", "0", "0"}));
    EXPECT_EQ(PCVersionComparator::normaliseValuesFromArray({"1", "2", "3", "4"}), QStringList({"1", "2", "3", "4"}));
}

TEST(appUpdateIniReaderNumbers, numbersPastTheRangeSaturateInsteadOfWrapping)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    constexpr qint64 smallest = std::numeric_limits<qint64>::min();
    const struct
    {
        const char* text;
        qint64 value;
    } rows[] = {
        // Twenty digits whose product by ten wraps to 4 in 64 bits.
        {"18446744073709551620", largest},
        {"-18446744073709551620", smallest},
        {"9223372036854775807", largest},
        {"9223372036854775808", largest},
        {"-9223372036854775808", smallest},
        {"-9223372036854775809", smallest},
        {"99999999999999999999999999 ", largest},
        {"  +42kB", 42},
        {"-7", -7},
        {"x1", 0},
        {"", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(PCIniReader::leadingInteger(QString::fromLatin1(row.text)), row.value);
    }
    // As the update file's keys read them.
    PCIniReader reader;
    ASSERT_TRUE(reader.parseText("[Zelto_New_Mac]\nTestFlag=18446744073709551620\n[Mac_v2_setup]\n"
                                 "ByteSize=36893488147419103232\n"));
    EXPECT_EQ(reader.getInt("TestFlag", "Zelto_New_Mac"), largest);
    EXPECT_EQ(reader.getInt("ByteSize", "Mac_v2_setup"), largest);
}
