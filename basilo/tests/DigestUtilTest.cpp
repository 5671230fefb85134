// Digest texts against published vectors and the md5sum and sha1sum tools.
#include "Basilo.h"
#include "DigestUtil.h"

#include "TestTools.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(basiloDigestUtil, md5Rfc1321Suite)
{
    struct Case
    {
        const char* text;
        const char* md5;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(DigestUtil::md5(text), QString::fromLatin1(c.md5));
        EXPECT_EQ(Basilo::getMD5(text), QString::fromLatin1(c.md5).toUpper());
    }
    EXPECT_EQ(DigestUtil::sha1(QStringLiteral("abc")), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
}

TEST(basiloDigestUtil, matchesSumToolsOnUtf8Bytes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("text"));
    for (const QString& text : {QStringLiteral("Zelto"), QStringLiteral("na\u00efve \u263a \u65e5\u672c"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        writeFile(file, text.toUtf8());
        const QString md5 = QString::fromLatin1(runTool(QStringLiteral("md5sum"), {file}).left(32));
        const QString sha1 = QString::fromLatin1(runTool(QStringLiteral("sha1sum"), {file}).left(40));
        EXPECT_EQ(DigestUtil::md5(text), md5);
        EXPECT_EQ(DigestUtil::sha1(text), sha1);
        EXPECT_EQ(Basilo::getMD5(text), md5.toUpper());
    }
}

TEST(basiloDigestUtil, inputEndsAtTheFirstZeroByte)
{
    const QString withZero = QStringLiteral("abc") + QChar(0) + QStringLiteral("def");
    EXPECT_EQ(DigestUtil::md5(withZero), DigestUtil::md5(QStringLiteral("abc")));
    EXPECT_EQ(DigestUtil::sha1(withZero), DigestUtil::sha1(QStringLiteral("abc")));
}
