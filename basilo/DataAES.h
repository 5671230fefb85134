#pragma once
// AES-256 of data, each 16-byte block enciphered on its own (ECB). The key is
// the pass phrase's UTF-8 bytes, cut to 32 or filled up to 32 with zeros. The
// scheme is kept byte for byte: stored files of the device and backup
// frameworks are written with it.
class QByteArray;
class QString;

// A last partial block is filled up with spaces (0x20) before enciphering, so
// the result is a multiple of 16 bytes; empty data gives empty data.
QByteArray AESEncryptWithPassphrase(const QByteArray& data, const QString& passphrase);

// Deciphers whole blocks; the spaces that filled the last block stay in the
// result. A trailing partial block (never produced by the encryption above)
// is left out of the result.
QByteArray AESDecryptWithPassphrase(const QByteArray& data, const QString& passphrase);
