#pragma once
// AES-256 of whole files, with the same block scheme as AESEncryptWithPassphrase
// (ECB, zero-filled 32-byte key from the pass phrase, space filling).
//
// The destination is written under a temporary name in its own folder and
// renamed into place only when every block is written, so a failed run leaves
// no partial file under the destination's name (an existing file stays as it
// was). A destination that is a symbolic link is written through: the file
// it points to is replaced in its own folder and the link stays a link. A
// destination that is a folder, or an existing file that may not be written,
// is refused before the source is read.
//
// Failures are reported through the error out-parameter (when given) with the
// domain "AES Encryption", code 1000 and the user-information key
// "description":
//   "File Open Error"  the source cannot be opened or read, or the
//                      destination cannot be written or created;
//   "File write error" a block cannot be written or the file put in place;
//   "Encrypted file length is not a multiple of 16 bytes"
//                      (decryption) the source ends in a partial block.
class OBLError;
class QString;

class FileManagerAES
{
public:
    FileManagerAES() = delete;

    static bool AESEncryptFile(const QString& sourcePath, const QString& destinationPath,
                               const QString& passphrase, OBLError* error = nullptr);
    static bool AESDecryptFile(const QString& sourcePath, const QString& destinationPath,
                               const QString& passphrase, OBLError* error = nullptr);
};
