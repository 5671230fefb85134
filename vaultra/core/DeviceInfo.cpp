#include "DeviceInfo.h"

#include "Basilo.h"
#include "CryptKeyStore.h"
#include "DataAES.h"
#include "PasswordHash.h"
#include "PropertyList.h"

#include <QStringDecoder>

const QString DeviceInfo::fileName = QStringLiteral("mobileInfo.plist");

namespace {

bool flagOf(const QVariantMap& dictionary, const QString& key)
{
    const auto it = dictionary.constFind(key);
    return it != dictionary.cend() && it->toBool();
}

QString textOf(const QVariantMap& dictionary, const QString& key)
{
    const auto it = dictionary.constFind(key);
    return it != dictionary.cend() && it->typeId() == QMetaType::QString ? it->toString() : QString();
}

// The stored password under the master key in force. Data wrapped under
// another master key decrypts to bytes that are no UTF-8 text; it reads as
// no password rather than as noise.
QString unwrapPassword(const QByteArray& wrapped)
{
    if (wrapped.isEmpty())
        return QLatin1String("");
    const QByteArray clear = AESDecryptWithPassphrase(wrapped, CryptKeyStore::masterKey());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = QString(utf8.decode(clear)).trimmed();
    if (utf8.hasError())
        return QLatin1String("");
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return QLatin1String("");
    }
    return text.isNull() ? QString(QLatin1String("")) : text;
}

} // namespace

DeviceInfo::DeviceInfo(const QString& path)
{
    if (const std::optional<QVariantMap> dictionary = PropertyList::readDictionary(path))
        *this = fromDictionary(*dictionary);
}

DeviceInfo DeviceInfo::fromDictionary(const QVariantMap& dictionary)
{
    DeviceInfo record;
    record.m_deviceUUID = textOf(dictionary, QStringLiteral("deviceUUID"));
    record.m_deviceName = textOf(dictionary, QStringLiteral("deviceName"));
    record.m_deviceModel = textOf(dictionary, QStringLiteral("deviceModel"));
    record.m_laseBackup = textOf(dictionary, QStringLiteral("lastBackup"));
    if (const auto judge = dictionary.constFind(QStringLiteral("cryptKeyJudge")); judge != dictionary.cend()) {
        // Present but empty must stay distinguishable from absent: the judge
        // fails the one and passes the other.
        const QByteArray bytes = judge->toByteArray();
        record.m_cryptKeyJudge = bytes.isNull() ? QByteArray("") : bytes;
    }
    record.m_laseBackupTimeInterval = dictionary.value(QStringLiteral("laseBackupTimeInterval")).toDouble();
    record.m_veldraVersion = textOf(dictionary, QStringLiteral("veldraVersion"));
    record.m_passwordHash = textOf(dictionary, QStringLiteral("passwordHash"));
    if (record.m_passwordHash.isEmpty())
        record.m_password = unwrapPassword(dictionary.value(QStringLiteral("password")).toByteArray());
    record.m_passwordProtected = flagOf(dictionary, QStringLiteral("passwordProtected"));
    record.m_isFolderSupported = flagOf(dictionary, QStringLiteral("isFolderSupported"));
    record.m_isDualSIM = flagOf(dictionary, QStringLiteral("isDualSIM"));
    return record;
}

bool DeviceInfo::checkPassword(const QString& typed) const
{
    if (!m_passwordHash.isEmpty())
        return PasswordHash::verify(typed, m_passwordHash);
    if (m_password.isEmpty())
        return false;
    return PasswordHash::equalSecrets(typed.toUtf8(), m_password.toUtf8());
}

int DeviceInfo::compare(const DeviceInfo& other) const
{
    if (m_laseBackupTimeInterval > other.m_laseBackupTimeInterval)
        return -1;
    if (m_laseBackupTimeInterval < other.m_laseBackupTimeInterval)
        return 1;
    return 0;
}

void DeviceInfo::unscrambleNames()
{
    if (!m_deviceName.isNull())
        m_deviceName = Basilo::encodeString(m_deviceName);
    if (!m_deviceModel.isNull())
        m_deviceModel = Basilo::encodeString(m_deviceModel);
}
