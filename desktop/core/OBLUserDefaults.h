#pragma once
// The application's user defaults: one INI file, Orbilo/Orbilo.conf in the
// XDG config folder (the USB monitor reads kOpenOBL there). Callable from any
// thread, and never waits on the disk: the file is read once, values are
// answered from memory, and changes are written on a thread of the settings'
// own (an atomic replace of the whole file, so no reader ever sees half of
// it). The file stays the one truth between programs: a change another
// program makes is read back on that thread when the folder's watch sees it.
#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>

// Keys the launch, the quit and the busy state read and write directly.
inline constexpr char kOpenOBL[] = "kOpenOBL";
inline constexpr char kLogLevel[] = "kLogLevel";
inline constexpr char HubrinLoadPath[] = "HubrinLoadPath";
inline constexpr char CategoryForMusic[] = "CategoryForMusic";
inline constexpr char CategoryForGallery[] = "CategoryForGallery";
inline constexpr char GroupByForGallery[] = "GroupByForGallery";
inline constexpr char FilterForGalleryIcons[] = "FilterForGalleryIcons";
inline constexpr char bArchivePlaylistCollection[] = "bArchivePlaylistCollection";
inline constexpr char kConflictMessageBody[] = "kConflictMessageBody";

class OBLUserDefaults
{
public:
    OBLUserDefaults() = delete;

    static QString filePath();

    static bool contains(const QString& key);
    // A null QVariant when nothing is stored.
    static QVariant objectForKey(const QString& key);
    // Read back at once in this process; in the file (for other programs)
    // when the write thread has written it.
    static void setObject(const QString& key, const QVariant& value);
    static void removeObject(const QString& key);
    // Asks for what is pending to be written now; returns at once.
    static void synchronize();

    // Waits until every change made before the call is in the file, at most
    // `bound`; false when the bound passed or a write failed. For the quit,
    // for work off the main thread that hands the file to another program,
    // and for tests; never for the main thread's ordinary work.
    static bool waitForWrites(std::chrono::milliseconds bound = std::chrono::seconds(10));

    // How many changes of the file by someone else this process has read.
    static quint64 outsideChanges();
    // Waits (at most `bound`) until outsideChanges() passes `seen`.
    static bool waitForOutsideChange(quint64 seen, std::chrono::milliseconds bound = std::chrono::seconds(30));

    // Tests: runs on the write thread before each write of the file (a test
    // holds the disk there); an empty function takes it away.
    static void setBeforeWriteHook(std::function<void()> hook);
};
