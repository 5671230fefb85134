#pragma once
// The Files page offscreen on the in-memory MTP phone the engine's tests
// mount (internal storage at /mnt/sdcard, SD card at /mnt/sdcard2), with the
// real view-path manager driving the page as the media column would, the
// scripted presenter and the phone's real sync database.
#include "FilesEngineTestSupport.h"

#include "FilesOutlineModel.h"
#include "FilesOutlineView.h"
#include "OBLLocalization.h"
#include "OBLSingleton.h"
#include "QVFilesViewController.h"
#include "QVMainViewController.h"
#include "QVThumbnailCache.h"
#include "QVViewPathMgr.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>

namespace filespage {

using filesengine::pumpUntil;

inline QString tr(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

// The root of the window: a new path is shown by the Files page, as the
// media column's Files route does.
class FilesMainViewController : public QVMainViewController
{
public:
    bool setViewPath() override
    {
        const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
        const auto page = QVFilesViewController::sharedQVFilesViewController();
        page->setStorageType(paths->level1KeyCode() == 0x4000 ? 2 : 1);
        return page->setViewPath();
    }
};

class FilesPageTest : public filesengine::FilesEngineTest
{
protected:
    void SetUp() override
    {
        FilesEngineTest::SetUp();
        OBLSingleton<QVMainViewController>::replace(OBLViewController::make<FilesMainViewController>());
        page = OBLViewController::make<QVFilesViewController>();
        OBLSingleton<QVFilesViewController>::replace(page);
        page->view()->resize(800, 500);
        page->view()->show();
    }
    void TearDown() override
    {
        page->waitForStorageFlow();
        QGuiApplication::clipboard()->clear();
        page->view()->hide();
        FilesEngineTest::TearDown();
        OBLSingleton<QVFilesViewController>::reset();
        page.reset();
    }

    // Shows a storage's folder ("/" for its top) as the view path would.
    bool show(int storage, const QString& folder = {})
    {
        QString path = QStringLiteral("QVVP_L0,8,nil,QVVP_L1,%1,nil").arg(storage == 2 ? 16384 : 8192);
        if (!folder.isNull())
            path += QStringLiteral(",QVVP_L2,512,") + QVViewPathMgr::sharedQVViewPathMgr()->convertToViewPathValue(folder);
        QVViewPathMgr::sharedQVViewPathMgr()->initCurrentViewPath(path);
        page->setStorageType(storage);
        const bool shown = page->setViewPath();
        waitForListing();
        return shown;
    }
    // The page lists folders and renames on a worker: waits for the answers.
    void waitForListing()
    {
        OBLMainThread::runPending();
        QCoreApplication::processEvents();
        ASSERT_TRUE(pumpUntil([&] { return !page->isWaitingForPhone(); }));
    }

    FilesOutlineView* outline() const { return page->deviceFilesOutlineView(); }
    QStringList names() const
    {
        QStringList shown;
        for (const FilesTreeItemPtr& item : page->rootArray())
            shown.append(item->name());
        return shown;
    }
    int rowOf(const QString& name) const
    {
        const FilesTreeItemList& rows = page->rootArray();
        for (int row = 0; row < rows.size(); ++row) {
            if (rows.at(row)->name() == name)
                return row;
        }
        return -1;
    }
    void select(const QStringList& chosen)
    {
        QList<int> rows;
        for (const QString& name : chosen)
            rows.append(rowOf(name));
        outline()->selectRowIndexes(rows, false);
    }
    QStringList selectedNames() const
    {
        QStringList shown;
        for (const FilesTreeItemPtr& item : outline()->allSelectedItems())
            shown.append(item->name());
        return shown;
    }
    // Waits for the engine's request to end and its view update to reach the page.
    void waitForRequest(int viewUpdatesBefore, const filesengine::ViewUpdates& updates)
    {
        ASSERT_TRUE(pumpUntil([&] {
            const auto task = engine->fileTaskOp();
            return task && task->isFinished() && !engine->isRunning() && updates.posts().size() > viewUpdatesBefore;
        }));
        waitForListing();
    }

    std::shared_ptr<QVFilesViewController> page;
};

} // namespace filespage
