#pragma once
// The application's user defaults: one INI file, Orbilo/Orbilo.conf in the
// XDG config folder (the USB monitor reads kOpenOBL there). Callable from any
// thread; setters write the file before they return.
#include <QString>
#include <QVariant>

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
    static void setObject(const QString& key, const QVariant& value);
    static void removeObject(const QString& key);
    static void synchronize();
};
