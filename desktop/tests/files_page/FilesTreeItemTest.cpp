// The phone file tree's items on the in-memory MTP phone, the outline's
// painting in a screenshot, and the date cell's levels.
#include "FilesPageTestSupport.h"

#include "DateCell.h"
#include "FilesTableHeaderCell.h"
#include "FilesTreeItem.h"
#include "PCFileAttr.h"
#include "PCTableHeaderView.h"

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QTimeZone>

using namespace filespage;

TEST(FilesTreeItemTexts, sizesAtTheUnitBordersAndFoldersWithoutSizeOrDate)
{
    const std::pair<quint64, const char*> sizes[] = {
        {0, "0 bytes"},          {1023, "1023 bytes"},          {1024, "1.0 KB"},
        {1048575, "1024.0 KB"},  {1048576, "1.0 MB"},           {quint64(2) << 30, "2048.0 MB"},
    };
    for (const auto& [size, text] : sizes)
        EXPECT_EQ(FilesTreeItem::sizeText(size), QString::fromLatin1(text)) << size;

    PCFileAttr folder;
    folder.setFullPath(QStringLiteral("/DCIM"));
    folder.setName(QStringLiteral("DCIM"));
    folder.setIsFolder(true);
    folder.setFileSize(4096);
    folder.setLastModifiedDate(QDateTime::currentDateTimeUtc());
    const FilesTreeItemPtr item = FilesTreeItem::initWithFileAttr(folder, nullptr);
    EXPECT_EQ(item->size(), 0u);
    EXPECT_EQ(item->sizeString(), QStringLiteral("--"));
    EXPECT_EQ(item->modifiedDateString(), QStringLiteral("--"));
    EXPECT_EQ(item->modifiedDate().toSecsSinceEpoch(), 0);
    EXPECT_EQ(item->storageType(), 0);
    EXPECT_FALSE(item->validateNewParent(item.get()));
    EXPECT_TRUE(item->canBeDragged());
}

class FilesTreeItems : public FilesPageTest
{
};

TEST_F(FilesTreeItems, childrenListOnceAndInheritTheirRootsStorage)
{
    const quint32 dcim = session->addFolder(external, InMemoryMtpSession::root, QStringLiteral("DCIM"));
    addFile(external, dcim, QStringLiteral("card.jpg"));
    addFile(internal, InMemoryMtpSession::root, QStringLiteral("phone.txt"));

    auto root = std::make_shared<FilesTreeItem>();
    root->setNodePath(QStringLiteral("/"));
    root->setIsFolder(true);
    root->setStorageType(2);
    ASSERT_EQ(root->numberOfSubNodes(), 1);
    const FilesTreeItemPtr folder = root->subNodeAtIndex(0);
    EXPECT_EQ(folder->name(), QStringLiteral("DCIM"));
    EXPECT_EQ(folder->storageType(), 2);
    // Something else lists the internal storage meanwhile; the card's
    // folder still lists the card.
    engine->setLoadStorage(1);
    ASSERT_EQ(folder->numberOfSubNodes(), 1);
    const FilesTreeItemPtr file = folder->subNodeAtIndex(0);
    EXPECT_EQ(file->name(), QStringLiteral("card.jpg"));
    EXPECT_EQ(file->numberOfSubNodes(), -1);
    EXPECT_FALSE(file->getNodes());
    EXPECT_EQ(root->findChildWithPath(file->nodePath()), file);
    EXPECT_EQ(root->findChildWithPath(root->nodePath()), root);
    EXPECT_EQ(folder->findChildWithPath(QStringLiteral("/other/x")), nullptr);
    EXPECT_EQ(file->indexPathInArray({root}), (QList<int>{0, 0, 0}));

    // A loaded folder does not ask the phone again.
    addFile(external, dcim, QStringLiteral("later.jpg"));
    EXPECT_EQ(folder->numberOfSubNodes(), 1);

    // The archive keeps names, paths, sizes, dates, children and parents,
    // and no storage.
    const auto decoded = FilesTreeItem::unarchive(FilesTreeItem::archive({file, folder}));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->items.size(), 2);
    const FilesTreeItemPtr copy = decoded->items.at(0);
    EXPECT_EQ(copy->nodePath(), file->nodePath());
    EXPECT_EQ(copy->sizeString(), file->sizeString());
    EXPECT_EQ(copy->modifiedDate(), file->modifiedDate());
    EXPECT_EQ(copy->storageType(), 0);
    ASSERT_TRUE(copy->parentItem());
    EXPECT_EQ(copy->parentItem(), decoded->items.at(1));
    EXPECT_EQ(copy->parentItem()->parentItem()->nodePath(), QStringLiteral("/"));
    ASSERT_TRUE(decoded->items.at(1)->subNodes());
    EXPECT_EQ(decoded->items.at(1)->subNodes()->first(), copy);
    EXPECT_FALSE(FilesTreeItem::unarchive(QByteArray("not an archive")));

    // A listing that fails (no phone) is tried again on the next call.
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
    auto fresh = std::make_shared<FilesTreeItem>();
    fresh->setNodePath(QStringLiteral("/"));
    fresh->setIsFolder(true);
    fresh->setStorageType(1);
    EXPECT_EQ(fresh->numberOfSubNodes(), 0);
    EXPECT_FALSE(fresh->subNodes());
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    EXPECT_EQ(fresh->numberOfSubNodes(), 1);
}

TEST_F(FilesTreeItems, theListPaintsWhiteRowsABlueSelectionAndAWhiteHeader)
{
    session->addFolder(internal, InMemoryMtpSession::root, QStringLiteral("DCIM"));
    addFile(internal, InMemoryMtpSession::root, QStringLiteral("a.jpg"));
    ASSERT_TRUE(show(1));
    FilesOutlineView* list = page->deviceFilesOutlineView();
    list->selectRowIndexes({1}, false);
    QCoreApplication::processEvents();
    const QImage shot = page->view()->grab().toImage();
    // Kept beside the test program.
    const QString kept = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(kept);
    EXPECT_TRUE(shot.save(kept + QStringLiteral("/files_page.png")));
    const QPoint origin = list->mapTo(page->view(), QPoint(0, 0));
    const QRect header = list->header()->geometry().translated(origin);
    EXPECT_EQ(header.height(), FilesOutlineView::headerHeight);
    const QRect selected = list->visualRect(list->filesModel()->index(1, FilesOutlineModel::DateColumn))
                               .translated(origin + list->viewport()->pos());
    const QRect plain = list->visualRect(list->filesModel()->index(0, FilesOutlineModel::DateColumn))
                            .translated(origin + list->viewport()->pos());
    // Away from the texts: the cells' right ends, the header's middle gap.
    const QColor atSelected = shot.pixelColor(selected.right() - 4, selected.center().y());
    const QColor atPlain = shot.pixelColor(plain.right() - 4, plain.center().y());
    const QColor atHeader = shot.pixelColor(header.left() + 300, header.top() + 2);
    EXPECT_EQ(atSelected, QColor(40, 175, 225)) << atSelected.name().toStdString();
    EXPECT_EQ(atPlain, QColor(Qt::white)) << atPlain.name().toStdString();
    EXPECT_EQ(atHeader, QColor(Qt::white)) << atHeader.name().toStdString();
    // The header's titles are black 16-pixel type.
    auto* cell = dynamic_cast<FilesTableHeaderCell*>(list->filesHeader()->headerCell(0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->font().pixelSize(), 16);
    EXPECT_EQ(cell->textColor(), QColor(Qt::black));
    EXPECT_EQ(dynamic_cast<FilesTableHeaderCell*>(list->filesHeader()->headerCell(2))->tag(), 2);
}

TEST(DateCellLevels, aNarrowerColumnFallsToShorterFormsAndRelativeWords)
{
    DateCell cell;
    const QDateTime now(QDate(2026, 6, 15), QTime(15, 30));
    cell.setNow(now);
    const QFont font = QApplication::font();
    cell.updateDetailLevelWidths(font);
    const QFontMetricsF metrics(font);
    qreal widths[5];
    for (int level = 0; level < 5; ++level)
        widths[level] = DateCell::widthOfLongestDateStringWithLevel(level, font);
    const QDateTime old(QDate(2025, 3, 2), QTime(9, 5));
    struct LevelCase
    {
        qreal width;
        int level;
    };
    const LevelCase cases[] = {{widths[0] + 1, 0}, {widths[2], 2}, {widths[3], 3}, {widths[4], 4}, {1, 4}};
    for (const LevelCase& c : cases) {
        cell.setLastWidth(c.width);
        cell.updateDetailLevel();
        EXPECT_EQ(cell.dateDetailLevel(), c.level) << c.width;
        EXPECT_EQ(cell.dateStringToDraw(old), DateCell::formatDate(old, c.level));
    }
    const QString today = DateCell::todayString();
    const QString withTime = QStringLiteral("%1, %2").arg(today, DateCell::timeText(now));
    cell.setLastWidth(metrics.horizontalAdvance(withTime) + 1);
    cell.updateDetailLevel();
    EXPECT_EQ(cell.dateStringToDraw(now), withTime);
    // The relative words go from the yesterday word up: a column that fits
    // it (and so the shorter today word) but not the times shows the word.
    cell.setLastWidth(std::max(metrics.horizontalAdvance(DateCell::yesterdayString()), metrics.horizontalAdvance(today)) + 1);
    cell.updateDetailLevel();
    EXPECT_EQ(cell.dateStringToDraw(now), today);
    EXPECT_EQ(cell.dateStringToDraw(now.addDays(-1)), DateCell::yesterdayString());
    // 31 December is no yesterday on 1 January.
    cell.setNow(QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
    cell.setLastWidth(widths[0] + 200);
    cell.updateDetailLevel();
    const QDateTime newYearsEve(QDate(2025, 12, 31), QTime(23, 0));
    EXPECT_EQ(cell.dateStringToDraw(newYearsEve), DateCell::formatDate(newYearsEve, 0));
}
