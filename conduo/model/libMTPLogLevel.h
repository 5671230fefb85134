#pragma once
// The libmtp log level from Conduo's information list (key "libMTPLogLevel"
// of the Info.json in Conduo's bundle folder, "Conduo" beside the library
// in a build folder or in the installed data folder (OBLLayout), whose
// "CFBundleIdentifier" is "com.Pavex.Conduo"). Bits 0-7 are libmtp's debug
// flags; bit 8 asks the MTP transport to dump libmtp's error stack after a
// failed call.
#include <QString>

// The value before the list has been read.
constexpr int libMTPLogLevelUnread = 0x8000;

// Reads the level once (logging "set libMTPLogLevel %d"), 0 when the key is
// missing; while the bundle cannot be found it stays unread and the next
// call looks again.
int libMTPLogLevel();

// The folder of Conduo's bundle (its Info.json and resources).
QString conduoBundleFolder();
// Whether that folder is an installation's (not a build folder's, nor one a
// test named): its files belong to the package manager.
bool conduoBundleIsInstalled();

// Where Conduo's bundle is looked for from now on (null: where the
// library's layout puts it); forgets a level read.
// Tests point it at a folder of their own.
void setConduoBundleFolder(const QString& folder);
