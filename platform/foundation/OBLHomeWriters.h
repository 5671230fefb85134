#pragma once
// Writers of the user's folders that work on a thread of their own (the
// settings' writer, the movie player's start of GStreamer, which writes its
// plug-in registry into the cache folder): each registers how it is
// finished, and a test's temporary home finishes every one that writes into
// it before its folder is removed, so that no late write makes the folder
// again.
#include <QString>

class OBLHomeWriters
{
public:
    OBLHomeWriters() = delete;

    // `finish` writes what is pending for files below `folder`, ends the
    // threads that write there and returns when none of them touches a file
    // any more. Adding one twice keeps one.
    static void add(void (*finish)(const QString& folder));

    // Runs every finish for `folder`, the last added first: one added later
    // may hold up one added before it (a test's gate in front of the disk).
    static void finishAll(const QString& folder);
};
