#include "QVAlbumCountTextField.h"

#include "NSTextField_ToolTip.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "PCCoreDataMgr.h"
#include "PCGalleryGroupForArray.h"
#include "PCLogControl.h"
#include "QVAlbumContent.h"
#include "QVAlbumsCVDataSource.h"
#include "VLPredicate.h"

#include <QPointer>

namespace {

// SQLite takes a bounded number of arguments per statement.
constexpr qsizetype kCountFetchChunk = 900;

// The counts' background lane, shared by every field; joined at quit.
class QVAlbumCountWork
{
public:
    QVAlbumCountWork() : queue(QStringLiteral("album counts")) { queue.setMaxConcurrentOperationCount(2); }
    ~QVAlbumCountWork()
    {
        queue.cancelAllOperations();
        queue.waitUntilAllOperationsAreFinished();
    }
    QVAlbumCountWork(const QVAlbumCountWork&) = delete;
    QVAlbumCountWork& operator=(const QVAlbumCountWork&) = delete;

    OBLOperationQueue queue;
};

} // namespace

QVAlbumCountTextField::QVAlbumCountTextField(QWidget* parent) : QLabel(parent) {}

QVAlbumCountTextField::~QVAlbumCountTextField() = default;

void QVAlbumCountTextField::setShownEntry(const std::shared_ptr<QVAlbumContent>& entry)
{
    m_shownEntry = entry;
}

bool QVAlbumCountTextField::isLoading() const
{
    return m_loading;
}

QString QVAlbumCountTextField::countText(quint64 count)
{
    const QString key = count == 1 ? QStringLiteral("ITEM_NUMBER") : QStringLiteral("ITEMS_NUMBER");
    const QString format = OBLLocalization::localizedString(key, {}, QLatin1String(""));
    return format.contains(QLatin1String("%1")) ? format.arg(count) : QStringLiteral("%1 %2").arg(count).arg(format);
}

quint64 QVAlbumCountTextField::countGalleryItems(const QStringList& albumIDs)
{
    QStringList photoIDs = QVAlbumsCVDataSource::memberPhotoIDs(albumIDs);
    photoIDs.removeAll(QString());
    photoIDs.removeDuplicates();
    if (photoIDs.isEmpty())
        return 0;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto context = store->contextForCurrentThread();
    PCGalleryGroupForArray::MediaFiles files;
    for (qsizetype start = 0; start < photoIDs.size(); start += kCountFetchChunk) {
        const QStringList chunk = photoIDs.mid(start, kCountFetchChunk);
        files += store->fetchMediaFiles(context,
                                        VLPredicate::in(QStringLiteral("mediaID"), QVariantList(chunk.cbegin(), chunk.cend())));
    }
    return quint64(PCGalleryGroupForArray::galleryGroupWithMediaFiles(files).size());
}

void QVAlbumCountTextField::waitForCounts()
{
    OBLSingleton<QVAlbumCountWork>::instance()->queue.waitUntilAllOperationsAreFinished();
}

bool QVAlbumCountTextField::asyncLoadAlbumCount(const std::shared_ptr<QVAlbumContent>& entry)
{
    PCLogControl::outputLog("QVAlbumCountTextField asyncLoadAlbumCount start for name:%s; uuid:%s",
                            entry ? qPrintable(entry->name()) : "", entry ? qPrintable(entry->naviTreeUUID()) : "");
    if (!entry || (m_loading && m_loadingEntry.lock() == entry))
        return false;
    m_loading = true;
    m_loadingEntry = entry;
    const quint64 sequence = ++m_loadSequence;
    const QStringList albumIDs = entry->uuids();
    OBLSingleton<QVAlbumCountWork>::instance()->queue.addOperation(
        [field = QPointer<QVAlbumCountTextField>(this), entry, albumIDs, sequence] {
            const quint64 count = countGalleryItems(albumIDs);
            entry->setItemCount(count);
            OBLMainThread::async([field, entry, count, sequence] {
                if (!field)
                    return;
                if (field->m_loadSequence == sequence) {
                    field->m_loading = false;
                    field->m_loadingEntry.reset();
                }
                // The cell may show another entry by now.
                if (field->m_shownEntry.lock() == entry)
                    field->showCount(count);
                PCLogControl::outputLog("QVAlbumCountTextField asyncLoadAlbumCount end for name:%s; uuid:%s",
                                        qPrintable(entry->name()), qPrintable(entry->naviTreeUUID()));
            });
        });
    return true;
}

void QVAlbumCountTextField::showCount(quint64 count)
{
    const QString text = countText(count);
    setText(text);
    NSTextField_ToolTip::setToolTipString(this, text);
}
