#pragma once
// What the timeline tests share: the event making fixture's home (a real
// library filled by the generator, a real event store, the zone pinned to
// UTC), the locale pinned to en_US, the window's root replaced by one that
// applies every path through the media split, a thumbnail cache that counts
// stopped loads, a scripted presenter, and a spy that records what a data
// source tells its observer.
#include "EventMakingTestSupport.h"
#include "RoutingTestSupport.h"

#include "OBLEvent.h"
#include "OBLEventManager.h"
#include "OBLManualEvent.h"
#include "QVCollectionViewDataSource.h"
#include "QVMediaSelectionCenter.h"

#include <QElapsedTimer>
#include <QLocale>

#include <condition_variable>
#include <functional>
#include <mutex>

// Records the data source's reports in order; a probe runs at each report on
// the reporting thread (to see the list published at that moment).
class TimelineObserverSpy : public QVCollectionViewDataSourceObserver
{
public:
    std::function<void(const char* report)> probe;

    void queryStarted(QVCollectionViewDataSource*) override { record("started"); }
    void queryResultUpdated(QVCollectionViewDataSource*) override { record("updated"); }
    void queryEnded(QVCollectionViewDataSource*) override { record("ended"); }
    void queryCanceled(QVCollectionViewDataSource*) override { record("canceled"); }

    QStringList reports()
    {
        const std::scoped_lock lock(m_mutex);
        return m_reports;
    }
    // Until the report was made count times in all (a failure guard of
    // minutes).
    bool waitFor(const char* report, int count = 1)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::minutes(3), [&] {
            return m_reports.count(QString::fromLatin1(report)) >= count;
        });
    }

private:
    void record(const char* report)
    {
        if (probe)
            probe(report);
        const std::scoped_lock lock(m_mutex);
        m_reports.append(QString::fromLatin1(report));
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    QStringList m_reports;
};

// Turns the main thread's loop until the condition holds (a failure guard
// of minutes).
inline bool spinFor(const std::function<bool()>& condition)
{
    QElapsedTimer guard;
    guard.start();
    while (!condition()) {
        if (guard.elapsed() > 180000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        OBLMainThread::runPending();
    }
    return true;
}

// Runs what was queued on the main thread before this call, and what that
// queued in turn.
inline void drainMain()
{
    for (int round = 0; round < 3; ++round) {
        auto reached = std::make_shared<std::atomic<bool>>(false);
        OBLMainThread::async([reached] { reached->store(true); });
        EXPECT_TRUE(spinFor([&] { return reached->load(); }));
    }
}

class GalleryTimelineTest : public EventMakingTest
{
protected:
    void SetUp() override
    {
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        EventMakingTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        mainView = OBLViewController::make<routingtest::SplitMainViewController>();
        OBLSingleton<QVMainViewController>::replace(mainView);
        thumbnails = std::make_shared<routingtest::CountingThumbnailCache>();
        OBLSingleton<QVThumbnailCache>::replace(thumbnails);
        QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
    }

    void TearDown() override
    {
        QVMediaSplitViewController::sharedQVMediaSplitViewController()->setCenterVC(
            OBLViewController::make<OBLViewController>());
        drainMain();
        // Thumbnails still being written go before the home that holds their
        // cache folder (a write after it would make the home again).
        if (thumbnails)
            thumbnails->waitForWrites();
        EventMakingTest::TearDown();
        QLocale::setDefault(m_locale);
    }

    // Records added, then the maker's whole run.
    void makeEventsOf(const QList<EventLibraryGenerator::Shot>& shots)
    {
        ASSERT_TRUE(EventLibraryGenerator::add(shots));
        makeEvents();
    }

    // A manual event of the records, as the store gives it back.
    std::shared_ptr<OBLEvent> manualEvent(const QString& name, const QStringList& ids)
    {
        QList<PCMediaFilePtr> items;
        for (const QString& id : ids)
            items.append(record(id));
        const auto made = OBLManualEvent::initWithName(name, items);
        return made ? OBLEventManager::sharedOBLEventManager()->queryEventByUUID(made->uuid()) : nullptr;
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<routingtest::SplitMainViewController> mainView;
    std::shared_ptr<routingtest::CountingThumbnailCache> thumbnails;

private:
    QLocale m_locale;
};
