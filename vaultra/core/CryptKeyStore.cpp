#include "CryptKeyStore.h"

#include "DeviceInfo.h"

const QString CryptKeyStore::keyFileName = QStringLiteral(".AllFileCryptKeys.plist");
const QString CryptKeyStore::defaultMasterKey = QStringLiteral("[@7Qz!#k+~LockerOfSafeKeys240813]");
const QString CryptKeyStore::keySuffix = QStringLiteral("(^R7k?pLm@3WqH*$gZnHomeLinkPcx4)");
const QString CryptKeyStore::checkText = QStringLiteral("OrbiloVaultra");

QString CryptKeyStore::masterKeySettingsPath() { return {}; }
QString CryptKeyStore::masterKey() { return defaultMasterKey; }
bool CryptKeyStore::changeMasterKey(const QString&, QString*) { return false; }
QString CryptKeyStore::getCryptKeyByUUID(const QString&) { return {}; }
QByteArray CryptKeyStore::makeCryptKeyJudge(const QString&) { return {}; }
bool CryptKeyStore::judge(const DeviceInfo&, const QString&) { return false; }
CryptKeyStore::JobScope::JobScope() {}
CryptKeyStore::JobScope::~JobScope() {}
