// How far the bar moves and when the pages hear of an import still running.
#include "LibraryScanTestSupport.h"
#include "OBLViewController.h"
#include "OBLNotificationCenter.h"
#include "PCImportResult.h"

using namespace LibraryScanSupport;

class ScanProgressTest : public LibraryScanTest
{
};

TEST_F(ScanProgressTest, barIsRedrawnEveryTwentyStepsFromATotalOfFive)
{
    struct Case
    {
        quint64 total;
        QList<double> drawn;
    };
    const QList<Case> cases = {
        {100, {0.0, 0.2, 0.4, 0.6, 0.8}},
        {3, {0.0, 1.0 / 3, 2.0 / 3}},
    };
    for (const Case& c : cases) {
        auto task = std::make_shared<PCImportMediaTask>(PCLibraryFolderList{});
        const auto bar = OBLViewController::make<RecordingBar>();
        task->setProcBarVC(bar);
        task->setTheResultCount(c.total);
        for (quint64 position = 0; position < c.total; ++position)
            task->notifyImportProgress(position, QStringLiteral("/media/file%1.jpg").arg(position));
        const QList<double> drawn = bar->fractions();
        ASSERT_EQ(drawn.size(), c.drawn.size()) << c.total;
        for (qsizetype i = 0; i < drawn.size(); ++i)
            EXPECT_NEAR(drawn.at(i), c.drawn.at(i), 1e-6) << c.total;
    }
}

TEST_F(ScanProgressTest, interimRefreshComesOnlyWhenAGroupEndsAtExactlyOneHundred)
{
    // The added photos of each gallery refresh the pages were sent.
    QList<qsizetype> refreshes;
    const auto observer = OBLNotificationCenter::defaultCenter()->addObserver(
        QStringLiteral("PC_NOTIFICATION_GALLERYREFRESHED"), [&refreshes](const OBLNotification& n) {
            if (const auto* result = std::any_cast<std::shared_ptr<PCImportResult>>(&n.object()))
                refreshes.append((*result)->galleryResult().addedArray().size());
        });
    struct Case
    {
        int firstFolderFiles;
        QList<qsizetype> refreshes;
    };
    // 100 files end a group at 100: the pages hear of them then, and the
    // final refresh has nothing left to tell. 3 + 100 end groups at 3, 8 ...
    // 98, 103: only the final refresh comes.
    for (const Case& c : {Case{0, {100}}, Case{3, {103}}}) {
        const QString first = mediaRoot() + QStringLiteral("/First%1").arg(c.firstFolderFiles);
        const QString second = mediaRoot() + QStringLiteral("/Second%1").arg(c.firstFolderFiles);
        for (int i = 0; i < c.firstFolderFiles; ++i)
            putPicture(first + QStringLiteral("/p%1.jpg").arg(i));
        for (int i = 0; i < 100; ++i)
            putPicture(second + QStringLiteral("/p%1.jpg").arg(i));
        refreshes.clear();
        auto task = std::make_shared<PCImportMediaTask>(folders({{first, 2}, {second, 2}}, 1));
        run(task);
        EXPECT_EQ(refreshes, c.refreshes) << c.firstFolderFiles;
        EXPECT_EQ(task->importResult()->galleryResult().addedArray().size(), 100 + c.firstFolderFiles);
    }
    OBLNotificationCenter::defaultCenter()->removeObserver(observer);
}
