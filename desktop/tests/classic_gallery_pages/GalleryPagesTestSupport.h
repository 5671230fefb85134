#pragma once
// What the gallery page tests share: the switcher tests' home (albums of
// QImage-made photos in the real media store and media database, the
// scripted presenter, the manual clock, settle), events made through the
// event manager on the home's event store, photos and videos of a date of
// their own, and a page shown offscreen at a fixed size. Videos play on
// scripted movie ports: the real one is kept out of sanitizer runs.
#include "classic_gallery_switch/GallerySwitchTestSupport.h"

#include "FakeMoviePlayerPort.h"

#include "OBLEventDBManager.h"
#include "OBLLocalization.h"
#include "OBLEventManager.h"
#include "OBLManualEvent.h"
#include "OBLNotificationCenter.h"
#include "OBLUserDefaults.h"
#include "PCGalleryContent.h"
#include "PCMediaViewController.h"
#include "PCMediaFile.h"
#include "VLPredicate.h"

#include <QWidget>

#include <optional>

namespace gallerypages {

using namespace galleryswitch;

inline const QString kMovieClass = QStringLiteral("object.item.videoItem.movie");

// The size the pages are shown at.
inline const QSize kPageSize(800, 500);

inline QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

class GalleryPagesTest : public GallerySwitchTest
{
protected:
    void SetUp() override
    {
        GallerySwitchTest::SetUp();
        moviePorts.emplace();
        // The events' photos here are records without files: the photo page
        // reports each one it shows; the cases that mean it answer otherwise.
        presenter->answer(QStringLiteral("IDS_Unexist_File"), 2);
        OBLUserDefaults::removeObject(QStringLiteral("kConflictMessageBody"));
        const auto center = OBLNotificationCenter::defaultCenter();
        // Every name, heard on the main thread: workers post too.
        m_observer = center->addObserver(
            {},
            [this](const OBLNotification& notification) {
                posted.append(notification.name());
                notes.append(notification);
            },
            OBLNotificationCenter::Delivery::MainThread);
    }
    void TearDown() override
    {
        OBLNotificationCenter::defaultCenter()->removeObserver(m_observer);
        notes.clear();
        OBLUserDefaults::removeObject(QStringLiteral("kConflictMessageBody"));
        OBLEventManager::sharedOBLEventManager()->close();
        OBLEventDBManager::sharedOBLEventDBManager()->close();
        moviePorts.reset();
        GallerySwitchTest::TearDown();
    }

    // A top-level window the page's view fills, shown offscreen: hiding and
    // showing children then sends the events a shown window gets.
    QWidget* showPage(QWidget* view)
    {
        window = std::make_unique<QWidget>();
        window->resize(kPageSize);
        view->setParent(window.get());
        view->setGeometry(QRect(QPoint(0, 0), kPageSize));
        window->show();
        return window.get();
    }

    // A library item of its own date, not filed in any album.
    PCMediaFilePtr addItem(const QString& id, const QDateTime& taken, const QString& mediaClass = kPhotoClass,
                           const QString& path = {})
    {
        PCMediaFields fields;
        fields.mediaID = id;
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        fields.mediaClass = mediaClass;
        fields.mediaName = id;
        fields.mediaPath = path.isEmpty() ? homePath() + QStringLiteral("/") + id + QStringLiteral(".jpg") : path;
        fields.mediaType = 2;
        fields.mediaSize = 1000;
        fields.mediaDate = taken;
        fields.mediaOriginalDate = taken;
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        EXPECT_TRUE(store->insertNewObject(fields));
        EXPECT_TRUE(store->save(nullptr, nullptr));
        const auto found = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                                  VLPredicate::equal(QStringLiteral("mediaID"), id));
        return found.isEmpty() ? nullptr : found.first();
    }

    // A manual event of its own photos, all taken on that day.
    std::shared_ptr<OBLManualEvent> addEvent(const QString& name, const QDateTime& taken, int photos)
    {
        QList<PCMediaFilePtr> files;
        for (int number = 1; number <= photos; ++number)
            files.append(addItem(QStringLiteral("%1-p%2").arg(name).arg(number), taken.addSecs(number)));
        return OBLEventManager::sharedOBLEventManager()->createNewManualEventWithName(name, files);
    }

    static PCGalleryContentPtr content(const QString& id, qint64 type, const QString& path)
    {
        auto item = std::make_shared<PCGalleryContent>();
        item->setGallaryID(id);
        item->setGalleryType(type);
        item->setGalleryPath(path);
        item->setGalleryName(id);
        return item;
    }

    static bool shown(PCMediaViewController* page)
    {
        return page && page->isViewLoaded() && page->view()->isVisibleTo(page->view()->parentWidget());
    }
    qsizetype countOf(const QString& name) const { return posted.count(name); }
    // The object of the last post of that name; empty when none came.
    QVariant lastObject(const QString& name) const
    {
        for (auto note = notes.crbegin(); note != notes.crend(); ++note)
            if (note->name() == name) {
                if (const QVariant* value = std::any_cast<QVariant>(&note->object()))
                    return *value;
                return QStringLiteral("not a variant");
            }
        return {};
    }

    QStringList posted;
    QList<OBLNotification> notes;
    std::unique_ptr<QWidget> window;
    std::optional<FakeMoviePlayerPorts> moviePorts;

private:
    OBLNotificationCenter::ObserverId m_observer = 0;
};

} // namespace gallerypages
