// The information-list reader and the error object.
#include "OBLBundle.h"
#include "OBLError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeInfo(const QString& folder, const QByteArray& json)
{
    QFile file(QDir(folder).filePath(QStringLiteral("Info.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json);
}

} // namespace

TEST(foundationOBLBundle, readsInfoJsonOfTheFolder)
{
    QTemporaryDir folder;
    writeInfo(folder.path(), R"({"LSEnableLog": true, "CFBundleIdentifier": "com.pavex.Orbilo", "n": 3})");
    const OBLBundle bundle(folder.path());
    EXPECT_EQ(bundle.bundlePath(), folder.path());
    EXPECT_EQ(bundle.infoDictionary(),
              (QVariantMap{{QStringLiteral("LSEnableLog"), true},
                           {QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.pavex.Orbilo")},
                           {QStringLiteral("n"), 3.0}}));
}

TEST(foundationOBLBundle, missingOrBrokenListIsEmpty)
{
    QTemporaryDir folder;
    EXPECT_TRUE(OBLBundle(folder.path()).infoDictionary().isEmpty());
    for (const QByteArray& broken : {QByteArray("{\"LSEnableLog\": tr"), QByteArray("[true]")}) {
        writeInfo(folder.path(), broken);
        EXPECT_TRUE(OBLBundle(folder.path()).infoDictionary().isEmpty()) << broken.toStdString();
    }
}

TEST(foundationOBLBundle, mainBundleIsTheExecutableFolder)
{
    const QString executable = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    EXPECT_EQ(OBLBundle::mainBundle().bundlePath(), QFileInfo(executable).absolutePath());
}

TEST(foundationOBLError, carriesDomainCodeAndUserInfo)
{
    const OBLError plain(QStringLiteral("AES Encryption"), 1000,
                         {{QStringLiteral("description"), QStringLiteral("File Open Error")}});
    EXPECT_EQ(plain.domain(), QStringLiteral("AES Encryption"));
    EXPECT_EQ(plain.code(), 1000);
    EXPECT_EQ(plain.userInfo().value(QStringLiteral("description")), QStringLiteral("File Open Error"));
    EXPECT_EQ(plain.localizedDescription(), QStringLiteral("The operation couldn\u2019t be completed. (AES Encryption error 1000.)"));

    const OBLError described(QStringLiteral("PCDeviceErrorDomain"), 7,
                             {{OBLError::localizedDescriptionKey, QStringLiteral("The phone is busy.")}});
    EXPECT_EQ(described.localizedDescription(), QStringLiteral("The phone is busy."));
    EXPECT_EQ(OBLError().code(), 0);
}
