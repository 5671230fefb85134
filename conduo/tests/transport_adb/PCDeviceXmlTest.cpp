// The device catalogue: its reading, its enciphering in place (read back by a
// second process, and from a file made by openssl), and that a catalogue is
// never deleted.
#include "PCDeviceXml.h"
#include "libMTPLogLevel.h"

#include "Basilo.h"
#include "ChildProgram.h"
#include "DataAES.h"
#include "DCLogCapture.h"
#include "OBLTemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

#include <unistd.h>

namespace {

const QByteArray catalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<zeltosupportdevice>
  <version>7.3</version>
  <pref hideUMSVolumes="yes"/>
  <FOTA MIDs="M1,M2" CIDs="C1"/>
  <device pid="0x7E01" vid="2E17">
    <storage type="internalStorage" mountable="yes"/>
    <storage type="externalStorage" mountable="no"/>
    <model supportFOTA="yes" supportbackup="no" supportACM="yes"/>
    <model supportFOTA="no" supportbackup="yes" supportACM="yes"/>
    <mode name="MTP" connectPort="yes" default="off"/>
    <mode name="UMS" ACM_ADB_OFF="Yes" ODM="YES"/>
    <deviceImage><mid name="M1" path="a.png"/><mid name="M2" path="b.png"/></deviceImage>
  </device>
  <device pid="7e0f" vid="0x2e17"><mode name="Tud_Fastboot"/></device>
</zeltosupportdevice>
)";

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PCDeviceXmlTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        bundle = homePath() + QStringLiteral("/Conduo");
        setConduoBundleFolder(bundle);
    }
    void TearDown() override
    {
        setConduoBundleFolder(QString());
        OBLHomeTest::TearDown();
    }
    QString bundle;
    DCLogCapture log;
};

} // namespace

TEST_F(PCDeviceXmlTest, readsTheCatalogueIntoEntriesByProductID)
{
    const auto parsed = PCDeviceXml::parse(catalogue);
    ASSERT_TRUE(parsed);
    const QVariantMap& c = *parsed;
    EXPECT_EQ(c.value("Version").toString(), "7.3");
    EXPECT_EQ(c.value("HideUMSVolumes").toString(), "1");
    EXPECT_EQ(c.value("0").toMap(), (QVariantMap{{"mid", "M1,M2"}, {"cid", "C1"}}));
    const QVariantMap phone = c.value(PCDeviceXml::keyForProductID(0x7E01)).toMap();
    EXPECT_EQ(phone.value("pid").toULongLong(), 0x7E01u);
    EXPECT_EQ(phone.value("vid").toULongLong(), 0x2E17u);
    EXPECT_EQ(phone.value("internalStorage").toString(), "yes");
    EXPECT_FALSE(phone.contains("externalStorage"));
    EXPECT_EQ(phone.value("model").toMap(),
              (QVariantMap{{"supportFOTA", "0"}, {"supportbackup", "1"}, {"supportACM", "1"}}));
    EXPECT_EQ(phone.value("modes").toStringList(), (QStringList{"MTP", "UMS"}));
    EXPECT_EQ(phone.value("defaultMTPState").toString(), "off");
    EXPECT_EQ(phone.value("connectPort").toString(), "YES");
    EXPECT_EQ(phone.value("ACM_ADB_OFF").toString(), "YES");
    EXPECT_EQ(phone.value("ODM").toString(), "YES");
    EXPECT_EQ(phone.value("deviceImage").toMap(), (QVariantMap{{"M1", "a.png"}, {"M2", "b.png"}}));
    EXPECT_EQ(c.value(PCDeviceXml::keyForProductID(0x7E0F)).toMap().value("vid").toULongLong(), 0x2E17u);

    const auto bare = PCDeviceXml::parse("<zeltosupportdevice><device pid='1'/></zeltosupportdevice>");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->contains("0"));
    EXPECT_EQ(bare->value("Version").toString(), "");
    EXPECT_EQ(bare->value("HideUMSVolumes").toString(), "0");
    EXPECT_FALSE(PCDeviceXml::parse("<zeltosupportdevice><device>"));
}

TEST_F(PCDeviceXmlTest, aPlainCatalogueIsEncipheredInPlaceAndASecondProcessReadsItBack)
{
    const QString path = bundle + "/Resources/device.xml";
    writeFile(path, catalogue);
    const QVariantMap first = PCDeviceXml().initDeviceXml();
    ASSERT_FALSE(first.isEmpty());
    const QByteArray stored = readFile(path);
    EXPECT_FALSE(PCDeviceXml::isPlain(stored));
    EXPECT_EQ(stored, AESEncryptWithPassphrase(catalogue, Basilo::keyList()));
    EXPECT_EQ(QDir(bundle + "/Resources").entryList(QDir::Files), QStringList{"device.xml"});

    // Started the way the thread sanitizer follows: a QProcess start would
    // leave it blind to later cases' locks (the stub phone's among them).
    ChildProgram reader({QStringLiteral(CONDUO_CATALOGUE_READER), bundle});
    ASSERT_TRUE(reader.start());
    ASSERT_EQ(reader.waitExit(std::chrono::seconds(30)), 0);
    const QByteArray printed = reader.output();
    const QVariantMap second = QJsonDocument::fromJson(printed).object().toVariantMap();
    EXPECT_EQ(QJsonDocument(QJsonObject::fromVariantMap(second)), QJsonDocument(QJsonObject::fromVariantMap(first)));
}

TEST_F(PCDeviceXmlTest, readsACatalogueEncipheredByOpenssl)
{
    QByteArray padded = catalogue;
    while (padded.size() % 16)
        padded.append(' ');
    const QByteArray key = Basilo::keyList().toUtf8().left(32).leftJustified(32, '\0');
    const QString plain = homePath() + "/plain.xml";
    writeFile(plain, padded);
    QDir().mkpath(bundle + "/Resources");
    ChildProgram openssl({QStringLiteral("openssl"), "enc", "-aes-256-ecb", "-nopad", "-K",
                          QString::fromLatin1(key.toHex()), "-in", plain, "-out", bundle + "/Resources/device.xml"});
    ASSERT_TRUE(openssl.start());
    ASSERT_EQ(openssl.waitExit(std::chrono::seconds(30)), 0);
    EXPECT_EQ(PCDeviceXml().initDeviceXml(), *PCDeviceXml::parse(catalogue));
}

TEST_F(PCDeviceXmlTest, anUnreadableCatalogueIsKeptAndTheBackupCopyRead)
{
    const QString path = bundle + "/Resources/device.xml";
    const QByteArray foreign = AESEncryptWithPassphrase(catalogue, QStringLiteral("another pass phrase"));
    writeFile(path, foreign);
    EXPECT_TRUE(PCDeviceXml().initDeviceXml().isEmpty());
    EXPECT_EQ(readFile(path), foreign);
    EXPECT_EQ(log.count("load device.xml failed: *"), 1);

    // A plain backup copy: enciphered in place too, and read instead.
    writeFile(bundle + "/Resources/backup/device.xml", catalogue);
    EXPECT_EQ(PCDeviceXml().initDeviceXml(), *PCDeviceXml::parse(catalogue));
    EXPECT_EQ(readFile(path), foreign);
    EXPECT_FALSE(PCDeviceXml::isPlain(readFile(bundle + "/Resources/backup/device.xml")));

    QFile::remove(path);
    log.clear();
    EXPECT_TRUE(PCDeviceXml().initDeviceXml().isEmpty());
    EXPECT_EQ(log.count("device.xml: the path can not find the file."), 1);
}

TEST_F(PCDeviceXmlTest, aCatalogueThatMayNotBeWrittenIsReadAsItIs)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write anywhere";
    const QString path = bundle + "/Resources/device.xml";
    writeFile(path, catalogue);
    QFile::setPermissions(bundle + "/Resources", QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(PCDeviceXml().initDeviceXml(), *PCDeviceXml::parse(catalogue));
    EXPECT_EQ(readFile(path), catalogue);
    QFile::setPermissions(bundle + "/Resources", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(PCDeviceXmlTest, theSharedReaderKeepsItsFirstAnswer)
{
    writeFile(bundle + "/Resources/device.xml", catalogue);
    const QVariantMap first = PCDeviceXml::sharedPCDeviceXml()->initDeviceXml();
    QFile::remove(bundle + "/Resources/device.xml");
    EXPECT_EQ(PCDeviceXml::sharedPCDeviceXml()->initDeviceXml(), first);
    EXPECT_TRUE(PCDeviceXml::localPathOfDeviceFile().endsWith("/com.Pavex.Conduo/device.xml"));
    EXPECT_TRUE(QDir(QFileInfo(PCDeviceXml::localPathOfDeviceFile()).absolutePath()).exists());
}

TEST_F(PCDeviceXmlTest, theUpdatersOverlayIsReadBeforeTheInstalledCatalogueOnceReloaded)
{
    writeFile(bundle + "/Resources/device.xml", catalogue);
    PCDeviceXml reader;
    EXPECT_EQ(reader.initDeviceXml().value("Version").toString(), "7.3");
    QByteArray newer = catalogue;
    newer.replace("<version>7.3</version>", "<version>7.4</version>");
    writeFile(PCDeviceXml::overlayCatalogPath(), newer);
    EXPECT_EQ(reader.initDeviceXml().value("Version").toString(), "7.3") << "kept until reloaded";
    reader.reload();
    EXPECT_EQ(reader.initDeviceXml().value("Version").toString(), "7.4");
    // An overlay that does not parse gives way to the installed catalogue.
    writeFile(PCDeviceXml::overlayCatalogPath(), "<zeltosupportdevice><version>");
    reader.reload();
    EXPECT_EQ(reader.initDeviceXml().value("Version").toString(), "7.3");
}
