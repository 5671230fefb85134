#pragma once
// The phone gallery page on the state pool's folder phone: three files in
// its gallery folder (IMG_0001.jpg, Holiday.png, clip.mp4) listed by the
// phone's media listing, which the test scripts (a folder has no media store
// of its own); the task queue held at the send tests' gate.
#include "MediaSendTestSupport.h"

#include "DeviceMapMedia.h"
#include "OBLSpinUntil.h"
#include "OBLViewController.h"
#include "QVFolderWalker.h"
#include "QVGalleryPhoneViewController.h"
#include "QVGalleryPhoneViewDataManager.h"
#include "QVGalleryPhoneViewDataSource.h"
#include "QVGalleryPhoneViewUILogic.h"
#include "PathTakingMainView.h"
#include "QVProcBarViewController.h"
#include "QVTableView.h"
#include "QVViewPathMgr.h"

#include <QItemSelectionModel>
#include <QTimeZone>

namespace phonegallerytest {

using namespace mediasendtest;
using obltest::spinUntil;

class PhoneGalleryPageTest : public MediaSendTest
{
protected:
    void SetUp() override
    {
        MediaSendTest::SetUp();
        OBLSingleton<QVMainViewController>::replace(OBLViewController::make<PathTakingMainView>());
        QVProcBarViewController::sharedQVProcBarViewController();
        loader = QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager();
        // The pool's photo copy is not one of this page's files.
        QFile::remove(phoneFolder + QStringLiteral("/mobile/gallery/p1.jpg"));
        for (const auto& [name, size] : {std::pair{"IMG_0001.jpg", 300}, {"Holiday.png", 100}, {"clip.mp4", 200}})
            addToPhone(QString::fromLatin1(name), size);
        listPhoneFiles();
        // Drops check the phone's last known free size.
        phone->updateDeviceStorage();
    }

    void TearDown() override
    {
        if (page && page->isViewLoaded())
            page->view()->close();
        if (page && page->phoneViewUILogic())
            page->phoneViewUILogic()->waitForBackground();
        page.reset();
        QVFolderWalker::sharedQVFolderWalker()->waitForWalks();
        loader->terminateLoadThumbnailOperations();
        OBLSingleton<QVGalleryPhoneViewDataSource>::reset();
        MediaSendTest::TearDown();
        loader->terminateLoadThumbnailOperations();
        OBLSingleton<QVGalleryPhoneViewDataManager>::reset();
        OBLSingleton<QVMainViewController>::reset();
    }

    // A file in the phone's gallery folder; its phone path.
    QString addToPhone(const QString& name, int size)
    {
        writeFile(phoneFolder + QStringLiteral("/mobile/gallery"), name, size);
        return galleryPath(name);
    }
    static QString galleryPath(const QString& name) { return kMount + QStringLiteral("/mobile/gallery/") + name; }

    // The phone's media listing from now on: the files now in its gallery
    // folder and, when given, in one more folder.
    void listPhoneFiles(const QString& moreFolder = {}, const QString& leftOut = {})
    {
        auto collection = std::make_shared<PCDeviceMediaCollection>();
        QStringList folders{kMount + QStringLiteral("/mobile/gallery")};
        if (!moreFolder.isEmpty())
            folders.append(moreFolder);
        for (const QString& folder : folders) {
            for (const QFileInfo& file : QDir(device->hostPathOf(folder)).entryInfoList(QDir::Files)) {
                const QString path = folder + u'/' + file.fileName();
                if (path == leftOut)
                    continue;
                (*collection)[file.fileName()][path] = DeviceMapMedia::initWithInfo(
                    path, quint64(file.size()), QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc()));
            }
        }
        device->script().clearRows(QStringLiteral("getMediaFileCollection"));
        device->will(QStringLiteral("getMediaFileCollection"), QVariant::fromValue(PCMediaCollectionPtr(collection)));
    }

    // The page on level 1 ("2,nil" for every item), once the loader's list
    // is in and the table shows that many rows.
    void openPage(const QString& level1, int rows)
    {
        QVViewPathMgr::sharedQVViewPathMgr()->initCurrentViewPath(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,") + level1);
        page = OBLViewController::make<QVGalleryPhoneViewController>();
        page->view()->resize(800, 500);
        page->view()->show();
        ASSERT_TRUE(page->setViewPath());
        ASSERT_TRUE(spinUntil([&] { return loader->dataAvailable() && rowCount() == rows; }));
    }
    int rowCount() const
    {
        return page && page->tableView() && page->tableView()->model() ? page->tableView()->model()->rowCount() : -1;
    }
    QStringList rowNames() const
    {
        QStringList names;
        for (const auto& item : page->phoneViewDataSource()->gallerys())
            names.append(item->name());
        return names;
    }
    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : page->tableView()->selectionModel()->selectedRows())
            rows.append(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    void selectRows(const QList<int>& rows)
    {
        auto* table = page->tableView();
        table->clearSelection();
        for (const int row : rows)
            table->selectionModel()->select(table->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    int rowOf(const QString& name) const { return int(rowNames().indexOf(name)); }

    template<class Task>
    static QList<std::shared_ptr<Task>> queued()
    {
        QList<std::shared_ptr<Task>> found;
        for (const auto& operation : OBLTaskQueue::sharedOBLTaskQueue()->operations()) {
            if (auto task = std::dynamic_pointer_cast<Task>(operation); task && !task->isCancelled())
                found.append(task);
        }
        return found;
    }

    std::shared_ptr<QVGalleryPhoneViewDataManager> loader;
    std::shared_ptr<QVGalleryPhoneViewController> page;
};

} // namespace phonegallerytest
