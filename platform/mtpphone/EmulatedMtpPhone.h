#pragma once
// The MTP phone the program loads in place of libmtp when ORBILO_EMULATED_MTP
// names a folder: an in-memory phone seeded from that folder, whose
// sub-folders "Internal storage" and "SD card" become its two storages.
// Changes stay in memory for the life of the session. The program finds the
// entry point by name (kEmulatedMtpSessionEntry) in the shared library
// kEmulatedMtpLibrary beside it.
#include "InMemoryMtpSession.h"

#include <memory>

inline constexpr char kEmulatedMtpLibrary[] = "libplatform_mtpphone.so";
inline constexpr char kEmulatedMtpSessionEntry[] = "orbiloMakeEmulatedMtpSession";
// The product the phone presents on the bus: the MTP phone of the catalogue.
inline constexpr quint16 kEmulatedMtpVendor = 0x2E17;
inline constexpr quint16 kEmulatedMtpProduct = 0x7E10;

// Makes the session the phone over the folder; NO for a folder that does not exist.
bool seedEmulatedMtpSession(InMemoryMtpSession& session, const QString& folder);

// The loadable entry: a new session the caller owns (deleted through its
// virtual destructor), or null for a folder that does not exist.
extern "C" MtpSession* orbiloMakeEmulatedMtpSession(const char* folderUtf8);
