#include "OBLEventUtility.h"

#include "OBLEvent.h"
#include "OBLEventFile.h"
#include "OBLGEOInfo.h"
#include "PCGalleryContent.h"
#include "PCGalleryGroupForArray.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"

QHash<QString, int> OBLEventUtility::getMediaFileTypeDict(const MediaFiles& files)
{
    QHash<QString, int> types;
    if (files.isEmpty())
        return types;
    for (const PCGalleryContentPtr& item : PCGalleryGroupForArray::galleryGroupWithMediaFiles(files)) {
        types.insert(item->gallaryID(), OBLEvent::PlainItem);
        const auto& members = item->burstFiles() ? item->burstFiles() : item->quovaFiles();
        const int memberType = item->burstFiles() ? OBLEvent::BurstMember : OBLEvent::HighlightMember;
        if (!members)
            continue;
        for (const PCGalleryContentPtr& member : *members) {
            if (member->gallaryID() != item->gallaryID())
                types.insert(member->gallaryID(), memberType);
        }
    }
    return types;
}

QList<int> OBLEventUtility::getMediaFileTypeArray(const MediaFiles& files)
{
    QList<int> types;
    if (files.isEmpty())
        return types;
    const QHash<QString, int> typeOf = getMediaFileTypeDict(files);
    types.reserve(files.size());
    for (const auto& file : files) {
        const QString mediaID = file->mediaID().value_or(QString());
        const auto found = typeOf.constFind(mediaID);
        if (found == typeOf.cend()) {
            PCLogControl::outputLog("OBLEventUtility getMediaFileTypeArray: can not find media file:%s type",
                                    qUtf8Printable(mediaID));
            types.append(OBLEvent::PlainItem);
        } else {
            types.append(found.value());
        }
    }
    return types;
}

bool OBLEventUtility::getQUOVADict(QHash<QString, QStringList>* quovaDict, QHash<QString, QStringList>* burstDict,
                                   const MediaFiles& files)
{
    if (!quovaDict || !burstDict)
        return false;
    if (files.isEmpty())
        return true;
    QHash<QString, QStringList> quova;
    QHash<QString, QStringList> burst;
    for (const PCGalleryContentPtr& item : PCGalleryGroupForArray::galleryGroupWithMediaFiles(files)) {
        const auto& members = item->burstFiles() ? item->burstFiles() : item->quovaFiles();
        if (!members)
            continue;
        QStringList others;
        for (const PCGalleryContentPtr& member : *members) {
            if (member->gallaryID() != item->gallaryID())
                others.append(member->gallaryID());
        }
        (item->burstFiles() ? burst : quova).insert(item->gallaryID(), others);
    }
    *quovaDict = quova;
    *burstDict = burst;
    return true;
}

namespace {

// The type of each grouped item and the other members of each group.
void collectGroups(const PCGalleryContentList& grouped, QHash<QString, int>* typeDict,
                   QHash<QString, QStringList>* quovaDict, QHash<QString, QStringList>* burstDict)
{
    for (const PCGalleryContentPtr& item : grouped) {
        typeDict->insert(item->gallaryID(), OBLEvent::PlainItem);
        const auto& members = item->burstFiles() ? item->burstFiles() : item->quovaFiles();
        if (!members)
            continue;
        const int memberType = item->burstFiles() ? OBLEvent::BurstMember : OBLEvent::HighlightMember;
        QStringList others;
        for (const PCGalleryContentPtr& member : *members) {
            if (member->gallaryID() == item->gallaryID())
                continue;
            typeDict->insert(member->gallaryID(), memberType);
            others.append(member->gallaryID());
        }
        (item->burstFiles() ? burstDict : quovaDict)->insert(item->gallaryID(), others);
    }
}

} // namespace

void OBLEventUtility::getMediaFileGroups(const MediaFiles& files, QHash<QString, int>* typeDict,
                                         QHash<QString, QStringList>* quovaDict, QHash<QString, QStringList>* burstDict)
{
    typeDict->clear();
    quovaDict->clear();
    burstDict->clear();
    if (!files.isEmpty())
        collectGroups(PCGalleryGroupForArray::galleryGroupWithMediaFiles(files), typeDict, quovaDict, burstDict);
}

void OBLEventUtility::getMediaFileGroups(const QList<OBLEventFilePtr>& files, QHash<QString, int>* typeDict,
                                         QHash<QString, QStringList>* quovaDict, QHash<QString, QStringList>* burstDict)
{
    typeDict->clear();
    quovaDict->clear();
    burstDict->clear();
    if (files.isEmpty())
        return;
    // A file whose name no burst or highlight video can have is an item of
    // its own in any grouping, and no other file joins it: only the others
    // are grouped. The grouper makes an item for every file it is given, and
    // a library holds few such names beside its plain photos.
    QList<qsizetype> named;
    typeDict->reserve(files.size());
    for (qsizetype index = 0; index < files.size(); ++index) {
        const OBLEventFilePtr& file = files.at(index);
        if (!file)
            continue;
        if (PCGalleryGroupForArray::mayJoinGroup(file->mediaName()))
            named.append(index);
        else
            typeDict->insert(file->mediaID(), OBLEvent::PlainItem);
    }
    // One record filled anew for each file: the grouper reads a record only
    // until it asks for the next.
    PCMediaFile record;
    const auto recordAt = [&](qsizetype index) -> const PCMediaFile* {
        files.at(named.at(index))->fillRecord(record);
        return &record;
    };
    collectGroups(PCGalleryGroupForArray::galleryGroupWithRecords(named.size(), recordAt), typeDict, quovaDict,
                  burstDict);
}

QString OBLEventUtility::eventTypeString(int type)
{
    switch (type) {
    case OBLEvent::Automatic:
        return QStringLiteral("AUTO");
    case OBLEvent::Manual:
        return QStringLiteral("MANUAL");
    case OBLEvent::Virtual:
        return QStringLiteral("VIRTUAL");
    case OBLEvent::PhoneMade:
        return QStringLiteral("ZELTOMCP");
    case OBLEvent::Basket:
        return QStringLiteral("ZELTOBASKET");
    default:
        return QStringLiteral("Unkown");
    }
}

QString OBLEventUtility::infoNameByGEO(const std::shared_ptr<OBLGEOInfo>& info)
{
    if (!info)
        return {};
    const auto present = [](const QString& text) { return !text.isEmpty(); };
    QStringList parts;
    if (present(info->locality()))
        parts.append(info->locality());
    if (present(info->administrativeArea()) && info->administrativeArea() != info->locality())
        parts.append(info->administrativeArea());
    else if (present(info->subAdministrativeArea()) && info->subAdministrativeArea() != info->locality())
        parts.append(info->subAdministrativeArea());
    if (present(info->country()))
        parts.append(info->country());
    if (parts.isEmpty())
        return {};
    if (parts.size() == 1)
        return parts.first();
    return parts.at(0) + QStringLiteral(", ") + parts.at(1);
}

const QStringList& OBLEventUtility::highlightFolderNames()
{
    static const QStringList names{QStringLiteral("video highlights")};
    return names;
}

const QStringList& OBLEventUtility::cameraFolderNames()
{
    static const QStringList names{QStringLiteral("dcim")};
    return names;
}
