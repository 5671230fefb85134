#pragma once
// Class-level helpers the event records, the store and the makers share:
// the item type of each file (from the gallery's grouping), the member lists
// of bursts and highlight videos, the log text of an event type, the label of
// a looked-up place, and the folder names the makers skip.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class OBLEventFile;
class OBLGEOInfo;
class PCMediaFile;

using OBLEventFilePtr = std::shared_ptr<const OBLEventFile>;

class OBLEventUtility
{
public:
    using MediaFiles = QList<std::shared_ptr<PCMediaFile>>;

    OBLEventUtility() = delete;

    // Media ID -> item type (0 plain, 1 highlight-video member, 2 burst member).
    static QHash<QString, int> getMediaFileTypeDict(const MediaFiles& files);
    // One item type per file, in the list's order.
    static QList<int> getMediaFileTypeArray(const MediaFiles& files);
    // Shown file -> its other members, for highlight videos and bursts.
    static bool getQUOVADict(QHash<QString, QStringList>* quovaDict, QHash<QString, QStringList>* burstDict,
                             const MediaFiles& files);
    // Both of the above from one grouping of the files (the makers want both
    // for the whole library).
    static void getMediaFileGroups(const MediaFiles& files, QHash<QString, int>* typeDict,
                                   QHash<QString, QStringList>* quovaDict, QHash<QString, QStringList>* burstDict);
    // The same of the makers' files: the groups their records would get.
    static void getMediaFileGroups(const QList<OBLEventFilePtr>& files, QHash<QString, int>* typeDict,
                                   QHash<QString, QStringList>* quovaDict, QHash<QString, QStringList>* burstDict);
    static QString eventTypeString(int type);
    static QString infoNameByGEO(const std::shared_ptr<OBLGEOInfo>& info);

    // Lower-case folder names: highlight videos ("video highlights") and
    // camera folders ("dcim").
    static const QStringList& highlightFolderNames();
    static const QStringList& cameraFolderNames();
};
