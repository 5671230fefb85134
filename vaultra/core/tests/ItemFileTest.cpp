// An item file as the category stores write it (the item's element as the
// document root with the two namespace declarations, AES-encrypted with the
// phone's crypt key) is plain AES-256-ECB that standard tools open.
#include "AES256ECBCipher.h"
#include "ChildProgram.h"
#include "CryptKeyStore.h"
#include "DataAES.h"
#include "OBLTemporaryHome.h"
#include "WSPSRawContact.h"
#include "WSPSStructuredName.h"
#include "WSXMLDocument.h"
#include "WSXMLElement.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Runs a tool; true when it ends with status 0.
bool itemFileTool(const QString& program, const QStringList& arguments)
{
    ChildProgram child(QStringList{program} + arguments);
    return child.start() && child.waitExit(std::chrono::seconds(30)) == 0;
}

} // namespace

class vaultraItemFile : public OBLHomeTest
{};

TEST_F(vaultraItemFile, opensWithOpensslAndIsWellFormedXML)
{
    auto name = std::make_shared<WSPSStructuredName>();
    name->setSFamilyName(QStringLiteral("Dupont & <Fils>"));
    name->setSGivenName(QStringLiteral("Zo\u00eb \u5f20"));
    name->setBitmap_1(1u << WSPSStructuredName::ksFamilyName | 1u << WSPSStructuredName::ksGivenName);
    WSPSRawContact contact;
    contact.setStructuredName(name);
    contact.setBitmap_1(1u << WSPSRawContact::kstructuredName);

    const QByteArray clear = WSXMLDocument::XMLDataWithRootElement(*contact.toXML(QStringLiteral("WSPSRawContact")));
    const QString key = CryptKeyStore::getCryptKeyByUUID(QStringLiteral("ITEM-PHONE"));
    ASSERT_FALSE(key.isEmpty());
    const QByteArray encrypted = AESEncryptWithPassphrase(clear, key);
    ASSERT_NE(clear.size() % 16, 0) << "the case should need fill";

    const QDir folder(homePath());
    const QString itemPath = folder.filePath(QStringLiteral("-5.xml"));
    const QString clearPath = folder.filePath(QStringLiteral("clear.xml"));
    QFile item(itemPath);
    ASSERT_TRUE(item.open(QIODevice::WriteOnly));
    item.write(encrypted);
    item.close();

    // The key's random bytes are the AES key.
    const QByteArray aesKey = AES256ECBCipher::keyFromPassphrase(key).toHex();
    ASSERT_TRUE(itemFileTool(QStringLiteral("openssl"),
                             {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-256-ecb"),
                              QStringLiteral("-nopad"), QStringLiteral("-K"), QString::fromLatin1(aesKey),
                              QStringLiteral("-in"), itemPath, QStringLiteral("-out"), clearPath}));
    QFile decrypted(clearPath);
    ASSERT_TRUE(decrypted.open(QIODevice::ReadOnly));
    const QByteArray opened = decrypted.readAll();
    EXPECT_EQ(opened.size(), encrypted.size());
    EXPECT_TRUE(opened.startsWith(clear));
    EXPECT_EQ(opened.mid(clear.size()), QByteArray(opened.size() - clear.size(), ' '));
    EXPECT_TRUE(opened.contains("<WSPSRawContact xmlns=\"urn:pavex:ruv:webservices\" "
                                "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""))
        << opened.constData();

    // The fill is white space after the root element to any XML reader.
    EXPECT_TRUE(itemFileTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), clearPath}));
    const auto root = WSXMLDocument::rootElementWithData(AESDecryptWithPassphrase(encrypted, key), nullptr);
    ASSERT_TRUE(root);
    const auto back = WSPSRawContact::initFromXML(*root);
    ASSERT_TRUE(back && back->structuredName());
    EXPECT_EQ(back->structuredName()->sGivenName(), QStringLiteral("Zo\u00eb \u5f20"));
}
