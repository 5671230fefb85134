#include "Encrypt.h"

bool Encrypt::documentItemP(const QString&) { return false; }
bool Encrypt::encryptFile(WSItemFile&, const QString&) { return false; }
bool Encrypt::decryptFile(WSItemFile&, const QString&) { return false; }
bool Encrypt::simplyEncrypt(const WSItemFile&, const QString&, const QString&) { return false; }
bool Encrypt::simplyDecrypt(const WSItemFile&, const QString&, const QString&) { return false; }
bool Encrypt::encryptExistFile(WSItemFile&, const QString&, const QString&) { return false; }
bool Encrypt::decryptExistFile(WSItemFile&, const QString&, const QString&) { return false; }
QString Encrypt::newStoredName() { return {}; }
