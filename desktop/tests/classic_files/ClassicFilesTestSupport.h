#pragma once
// The older window's Files page offscreen on the Files engine's in-memory MTP
// phone (internal storage at /mnt/sdcard, SD card at /mnt/sdcard2), mounted
// with the device manager, with the scripted presenter and the real task
// queue in a temporary home.
#include "files_engine/FilesEngineTestSupport.h"

#include "FilesOutlineModel.h"
#include "FilesOutlineView.h"
#include "OBLLocalization.h"
#include "PCFilesBrowserViewController.h"
#include "PCFilesViewController.h"
#include "PCNavigationCenter.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>

namespace classicfiles {

using filesengine::pumpUntil;

inline QString tr(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

// Every button state the browser posts, in order.
class ButtonStates
{
public:
    ButtonStates()
    {
        m_id = OBLNotificationCenter::defaultCenter()->addObserver(
            QString::fromLatin1(PC_NOTIFICATION_FILES_BUTTON_STATE), [this](const OBLNotification& notification) {
                if (const auto* state = std::any_cast<int>(&notification.object()))
                    m_states.append(*state);
            });
    }
    ~ButtonStates() { OBLNotificationCenter::defaultCenter()->removeObserver(m_id); }
    // The states posted since the last call.
    QList<int> take() { return std::exchange(m_states, {}); }

private:
    OBLNotificationCenter::ObserverId m_id = 0;
    QList<int> m_states;
};

class ClassicFilesTest : public filesengine::FilesEngineTest
{
protected:
    void SetUp() override
    {
        FilesEngineTest::SetUp();
        PCNavigationCenter::sharedPCNavigationCenter()->removeAllActions();
        page = OBLViewController::make<PCFilesViewController>();
        page->view()->resize(900, 600);
        page->view()->show();
    }
    void TearDown() override
    {
        if (page->isActive())
            page->deactivate();
        page->restoreView();
        page->view()->hide();
        page.reset();
        QGuiApplication::clipboard()->clear();
        PCNavigationCenter::sharedPCNavigationCenter()->removeAllActions();
        FilesEngineTest::TearDown();
    }

    // Shows the page as the window's Files tab does.
    PCFilesBrowserViewController* showFiles()
    {
        page->setEnableFilesBrowser(true);
        page->restoreView();
        page->activate();
        waitForListing();
        return page->browserViewController();
    }
    // The browser lists folders and renames on a worker: waits for the answers.
    void waitForListing()
    {
        OBLMainThread::runPending();
        QCoreApplication::processEvents();
        if (browser()) {
            ASSERT_TRUE(pumpUntil([&] { return !browser()->isWaitingForPhone(); }));
        }
    }
    PCFilesBrowserViewController* browser() const { return page->browserViewController(); }
    FilesOutlineView* outline() const { return browser()->deviceFilesOutlineView(); }
    QStringList names() const
    {
        QStringList shown;
        for (const FilesTreeItemPtr& item : browser()->rootArray())
            shown.append(item->name());
        return shown;
    }
    FilesTreeItemPtr itemNamed(const QString& name) const
    {
        for (const FilesTreeItemPtr& item : browser()->rootArray()) {
            if (item->name() == name)
                return item;
        }
        return nullptr;
    }
    int rowOf(const QString& name) const { return int(names().indexOf(name)); }
    void select(const QStringList& chosen)
    {
        QList<int> rows;
        for (const QString& name : chosen)
            rows.append(rowOf(name));
        outline()->selectRowIndexes(rows, false);
    }
    // Waits for the engine's request to end and its update to reach the list.
    void waitForRequest(const filesengine::ViewUpdates& updates, int before)
    {
        ASSERT_TRUE(pumpUntil([&] {
            const auto task = engine->fileTaskOp();
            return task && task->isFinished() && !engine->isRunning() && updates.posts().size() > before;
        }));
        waitForListing();
    }

    std::shared_ptr<PCFilesViewController> page;
};

} // namespace classicfiles
