#pragma once
// File-level encryption of the file backup's stored copies, with the
// phone's crypt key.
//
// Every new or re-encrypted copy of a phone file gets a fresh stored name (a
// UUID), so a stored copy is never overwritten before the commit: the
// record's targetPath moves to the new name, and previousTargetPath keeps
// the copy it replaces until the commit removes it. A record whose
// operation failed keeps its targetPath and has no working file.
#include "WSItemFile.h"

#include <QString>

class Encrypt
{
public:
    Encrypt() = delete;

    static bool documentItemP(const QString& path);

    // After a copy into the record's working path: moves it (no key) or
    // encrypts it (key) to <working folder>/<fresh stored name>, removes the
    // plain working copy, and makes that the working path. YES on success.
    static bool encryptFile(WSItemFile& item, const QString& password);
    // For sending back: decrypts the stored copy into <workingFolder>/<stored
    // name> (the restore's own work folder), cut to the row's size, and makes
    // that the working path. The copy is written under a temporary name in
    // that folder and renamed into place only when whole. NO, with nothing
    // left behind, when the stored copy does not decrypt to exactly size
    // bytes (a damaged or truncated copy is never sent). The caller has
    // checked that the stored copy lies inside the backup.
    static bool decryptFile(WSItemFile& item, const QString& password, const QString& workingFolder);

    // Whole-file AES of the working file, resp. the stored copy, into the destination.
    static bool simplyEncrypt(const WSItemFile& item, const QString& toFile, const QString& password);
    static bool simplyDecrypt(const WSItemFile& item, const QString& toFile, const QString& password);

    // When the backup's encryption setting changed: the stored copy,
    // encrypted or decrypted, into <working folder>/<fresh stored name>
    // (workingFolder is the job's fileBackup folder); the working path and
    // targetPath follow as for encryptFile. YES on success.
    static bool encryptExistFile(WSItemFile& item, const QString& password, const QString& workingFolder);
    static bool decryptExistFile(WSItemFile& item, const QString& password, const QString& workingFolder);

    // A fresh stored copy, already whole at <file area>/files/<fresh stored
    // name>: the record names it as encryptFile's result would, and it
    // needs no move at the commit (the working path is the stored one).
    static void takeStoredCopy(WSItemFile& item, const QString& destination);

    // A new stored name: a UUID in upper-case hexadecimal groups.
    static QString newStoredName();
};
