#include "MediaOp.h"

#include "MessageBody.h"
#include "NSString_FileType.h"
#include "OBLClock.h"
#include "OBLLocalization.h"
#include "OBLNotificationCenter.h"
#include "PCLogControl.h"
#include "PCMediaOperation.h"
#include "QVBaseProcBarViewController.h"
#include "QVProgressStrip.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

MediaOp::MediaOp() : QVOBLTask(TaskTypePCGeneral) {}

MediaOp::~MediaOp() = default;

QVariantMap MediaOp::_dicParam() const
{
    const std::scoped_lock lock(m_paramLock);
    return m_dicParam;
}

void MediaOp::set_dicParam(const QVariantMap& parameters)
{
    const std::scoped_lock lock(m_paramLock);
    m_dicParam = parameters;
}

void MediaOp::cancel()
{
    m_isCancel = true;
    OBLOperation::cancel();
}

void MediaOp::main()
{
    m_isCancel = false;
    m_bar = procBarVC();
    if (!m_bar) {
        m_bar = QVProgressStrip::shared()->showProBarVC(
            QVBaseProcBarViewController::CommonBar, 1, uuid());
        setProcBarVC(m_bar);
    }
    setProcess(1);
    const QVariantMap parameters = _dicParam();
    const auto operations = PCMediaOperation::sharedPCMediaOperation();
    const auto self = std::static_pointer_cast<MediaOp>(shared_from_this());
    const qint32 type = _MediaOpType();
    switch (type) {
    case MusicToNewPlaylist:
    case MusicToPlaylist:
        operations->addMusicToPlaylistOp(parameters.value(QStringLiteral("MusicArray")).toList(),
                                         parameters.value(QStringLiteral("PlaylistID")).toString(), self);
        break;
    case MusicGroupToNewPlaylist:
    case MusicGroupToPlaylist:
        operations->addMusicGroupToPlaylistOp(parameters.value(QStringLiteral("MusicGroupArray")).toList(),
                                              parameters.value(QStringLiteral("PlaylistID")).toString(), self);
        break;
    case GalleryToAlbum:
    case GalleryToNewAlbum: {
        const QVariantList items = parameters.value(QStringLiteral("galleryArray")).toList();
        const QVariant albumID = parameters.value(QStringLiteral("albumID"));
        operations->addGalleryToAlbumOp(items, albumID.toString(),
                                        parameters.value(QStringLiteral("albumName")).toString(), self);
        postAlbumNotification(items, albumID);
        break;
    }
    case GalleryGroupToAlbum:
    case GalleryGroupToNewAlbum:
        operations->addGalleryGroupToAlbumOp(parameters.value(QStringLiteral("galleryGroupArray")).toList(),
                                             parameters.value(QStringLiteral("albumID")).toString(),
                                             parameters.value(QStringLiteral("albumName")).toString(), self);
        break;
    default:
        break;
    }
    if (m_bar)
        m_bar->finishProgress();
    m_bar.reset();
    setProcBarVC(nullptr);
}

void MediaOp::postAlbumNotification(const QVariantList& galleryItems, const QVariant& albumID)
{
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const QVariant& item : galleryItems) {
        const QString folder = QFileInfo(item.toMap().value(QStringLiteral("PC_Media_Path")).toString()).path();
        const QDir listing(folder);
        const QStringList entries =
            listing.exists() ? listing.entryList(QDir::Files | QDir::Hidden | QDir::System) : QStringList();
        const bool holdsGallery = std::any_of(entries.cbegin(), entries.cend(), [](const QString& name) {
            return itemIsOftype(name, kPCFileTypeGallery);
        });
        if (!holdsGallery) {
            PCLogControl::outputLog("MediaOp:PC_NOTIFICATION_CREATEALBUM");
            center->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_CREATEALBUM"), albumID));
            return;
        }
    }
    if (_MediaOpType() == GalleryToNewAlbum) {
        PCLogControl::outputLog("MediaOp:PC_NOTIFICATION_CREATEALBUM");
        center->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_CREATEALBUM"), albumID));
    } else {
        PCLogControl::outputLog("MediaOp:PC_NOTIFICATIONADDGALLERYTOALBUM");
        center->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATIONADDGALLERYTOALBUM"), albumID));
    }
}

void MediaOp::setProcess(double percentage)
{
    const double value = std::max(1.0, percentage);
    const qint32 type = _MediaOpType();
    QString text;
    if (type >= MusicToNewPlaylist && type <= MusicGroupToPlaylist)
        text = OBLLocalization::localizedString(QStringLiteral("Copying_Items"));
    else if (type >= GalleryToAlbum && type <= GalleryGroupToNewAlbum)
        text = OBLLocalization::localizedString(QStringLiteral("Moving_Infomation"));
    if (const auto bar = m_bar ? m_bar : procBarVC())
        bar->progressing(value / 100.0, QString::asprintf("%s %.0f%%", qPrintable(text), value));
    // A tight loop of reports leaves the main thread time to draw.
    OBLClock::current()->sleepFor(std::chrono::milliseconds(1));
}

bool MediaOp::finish(const std::function<void()>& block, bool isBreak)
{
    setProcess(100);
    const auto bar = m_bar ? m_bar : procBarVC();
    if (bar)
        bar->executeProcBarVCBlock(block, isBreak);
    else if (block)
        block();
    m_bar.reset();
    setProcBarVC(nullptr);
    const bool importHeld = m_isTaskImportRun.exchange(false);
    PCLogControl::outputLog("should start import when finish new album :(%s)", importHeld ? "yes" : "no");
    if (importHeld)
        MessageBody::sharedMessageBody()->addImportOp();
    return false;
}
