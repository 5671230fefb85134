// The burst strip over a real burst of five pictures in the library: one
// cell per shot in burst order, the cover marked and chosen, and a click
// that has the photo detail page show the shot.
#include "routing/RoutingTestSupport.h"

#include "DCWaterfallView.h"
#include "DCWaterfallViewController.h"
#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "PCBurst.h"
#include "QVBurstPreviewCVUIConfigure.h"
#include "QVBurstPreviewCellViewController.h"
#include "QVBurstPreviewViewController.h"
#include "QVImageView.h"
#include "QVPVMediaContent.h"
#include "QVPhotoDetailViewController.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>

namespace {

using routingtest::addRecords;
using routingtest::photo;

constexpr auto kEventGuard = std::chrono::minutes(5); // ends a hung run only

bool waitFor(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + kEventGuard;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        OBLMainThread::runPending();
    }
    return true;
}

const QColor kSelection(40, 175, 225);
const QColor kCoverMark(0xf5, 0xa6, 0x23);
const QList<QColor> kShotColours{Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta};
constexpr int kCover = 2;

bool near(QColor a, QColor b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Records what the detail page announces.
class AnnouncedShots
{
public:
    AnnouncedShots()
    {
        m_id = OBLNotificationCenter::defaultCenter()->addObserver(
            QString::fromLatin1(QV_NAVI_NOTIFICATION_UPDATE_GALLERY_DETAIL), [this](const OBLNotification& note) {
                const auto* shot = std::any_cast<QString>(&note.object());
                const std::scoped_lock lock(m_mutex);
                m_shots.append(shot ? *shot : QStringLiteral("<not a media ID>"));
            });
    }
    ~AnnouncedShots() { OBLNotificationCenter::defaultCenter()->removeObserver(m_id); }
    QStringList shots() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_shots;
    }
    void clear()
    {
        const std::scoped_lock lock(m_mutex);
        m_shots.clear();
    }

private:
    OBLNotificationCenter::ObserverId m_id = 0;
    mutable std::mutex m_mutex;
    QStringList m_shots;
};

} // namespace

class BurstStripTest : public RoutingTest
{
protected:
    void SetUp() override
    {
        RoutingTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        QList<routingtest::Record> records;
        for (int shot = 0; shot < 5; ++shot) {
            // The camera's names: IMAG<n>_BURST<m>, the cover with "_COVER".
            const QString name = QStringLiteral("IMAG0042_BURST%1%2.jpg")
                                     .arg(shot + 1, 3, 10, QLatin1Char('0'))
                                     .arg(shot == kCover ? QStringLiteral("_COVER") : QString());
            bool isCover = false;
            ASSERT_TRUE(PCBurst::isBurstImage(name, &isCover)) << name.toStdString();
            ASSERT_EQ(isCover, shot == kCover);
            const QString path = folder.filePath(name);
            QImage picture(320, 240, QImage::Format_RGB32);
            picture.fill(kShotColours.at(shot));
            ASSERT_TRUE(picture.save(path, "JPEG"));
            shots.append(QStringLiteral("B0%1A7E-5B1C-4C3A-9D2E-0000000000%2").arg(shot).arg(shot + 10));
            records.append(photo(shots.last(), path));
        }
        const QString outsider = folder.filePath(QStringLiteral("IMG_0007.jpg"));
        QImage(64, 64, QImage::Format_RGB32).save(outsider, "JPEG");
        records.append(photo(outsiderID, outsider));
        addRecords(records);
        burst = entry(shots, shots.at(kCover));

        strip = OBLViewController::make<QVBurstPreviewViewController>();
        // As the bottom pane gives it: the pane's width, 80 high.
        strip->view()->setGeometry(0, 0, 640, 80);
        strip->view()->show();
    }

    void TearDown() override
    {
        strip.reset();
        RoutingTest::TearDown();
    }

    static std::shared_ptr<QVPVMediaContent> entry(const QStringList& ids, const QString& coverID)
    {
        auto made = std::make_shared<QVPVMediaContent>();
        made->setType(QVPVMediaContent::BurstGroup);
        made->setContentUUIDsAry(ids);
        made->setGroupUUID(QStringLiteral("IMAG0042"));
        const QList<PCMediaFilePtr> cover = PCCoreDataMgr::sharedPCCoreDataMgr()->fetchMediaFiles(
            nullptr, VLPredicate::equal(QStringLiteral("mediaID"), coverID));
        EXPECT_EQ(cover.size(), 1);
        made->setPortrait(cover.value(0));
        return made;
    }

    DCWaterfallView* waterfall() const { return strip->waterfallVC()->waterfallView(); }

    QVBurstPreviewCellViewController* cell(int index) const
    {
        return qobject_cast<QVBurstPreviewCellViewController*>(waterfall()->viewControllerForItem(index));
    }

    // Until every shot has its cell showing that shot.
    bool cellsShown(const QStringList& ids) const
    {
        return waitFor([&] {
            if (waterfall()->visibleViewControllerArray().size() != ids.size())
                return false;
            for (int i = 0; i < ids.size(); ++i) {
                if (!cell(i) || cell(i)->mediaUUID() != ids.at(i))
                    return false;
            }
            return true;
        });
    }

    QColor pixel(int index, QPoint inCell) const
    {
        const QPoint at = cell(index)->view()->mapTo(strip->view(), inCell);
        return strip->view()->grab().toImage().pixelColor(at);
    }
    QPoint coverMarkCentre(int index) const { return cell(index)->coverIconView()->geometry().center(); }

    void click(int index, Qt::KeyboardModifiers modifiers = {}) const
    {
        const QRect place = waterfall()->visualRect(waterfall()->model()->index(index, 0));
        QTest::mouseClick(waterfall()->viewport(), Qt::LeftButton, modifiers, place.center());
    }

    QTemporaryDir folder;
    QStringList shots;
    const QString outsiderID = QStringLiteral("0UTS1DER-0000-4000-8000-000000000001");
    std::shared_ptr<QVPVMediaContent> burst;
    std::shared_ptr<QVBurstPreviewViewController> strip;
};

TEST_F(BurstStripTest, showsEveryShotInOrderWithTheCoverMarkedAndChosen)
{
    strip->setMediaContent(burst);
    ASSERT_TRUE(cellsShown(shots));

    // Side by side, one cell wide each.
    const int width = strip->uiConfigure()->cellSize().width();
    for (int i = 0; i < shots.size(); ++i)
        EXPECT_EQ(waterfall()->itemRect(i), QRectF(i * width, 0, width, QVBurstPreviewCellViewController::cellHeight));
    EXPECT_EQ(strip->selectIdx(), kCover);
    EXPECT_EQ(waterfall()->selectionIndexes(), QList<int>{kCover});

    // Each cell shows its own picture; only the cover carries the mark and
    // the selection background.
    const QPoint thumbnailCentre(QVBurstPreviewCellViewController::cellWidth / 2,
                                 QVBurstPreviewCellViewController::cellHeight / 2);
    const QPoint background(2, 2);
    ASSERT_TRUE(waitFor([&] {
        for (int i = 0; i < shots.size(); ++i) {
            if (!near(pixel(i, thumbnailCentre), kShotColours.at(i)))
                return false;
        }
        return near(pixel(kCover, background), kSelection, 0);
    }));
    for (int i = 0; i < shots.size(); ++i) {
        EXPECT_EQ(near(pixel(i, coverMarkCentre(i)), kCoverMark, 0), i == kCover)
            << i << " " << pixel(i, coverMarkCentre(i)).name().toStdString();
        EXPECT_EQ(near(pixel(i, background), kSelection, 0), i == kCover) << i;
    }
}

TEST_F(BurstStripTest, aClickHasTheDetailPageShowTheShotAndMovesTheMark)
{
    split()->setCenterVC(OBLViewController::make<QVPhotoDetailViewController>(std::make_shared<QVCollectionViewDataSource>(), burst));
    strip->setMediaContent(burst);
    ASSERT_TRUE(cellsShown(shots));
    AnnouncedShots announced;

    click(4);
    ASSERT_TRUE(waitFor([&] { return !announced.shots().isEmpty(); }));
    EXPECT_EQ(announced.shots(), QStringList{shots.at(4)});
    EXPECT_EQ(strip->uiConfigure()->selectUUID(), shots.at(4));
    ASSERT_TRUE(waitFor([&] { return near(pixel(4, {2, 2}), kSelection, 0); }));
    EXPECT_FALSE(near(pixel(kCover, {2, 2}), kSelection, 0));

    // Elsewhere than on the detail page a click only moves the mark.
    split()->setCenterVC(OBLViewController::make<OBLViewController>());
    announced.clear();
    click(1);
    ASSERT_TRUE(waitFor([&] { return near(pixel(1, {2, 2}), kSelection, 0); }));
    EXPECT_FALSE(near(pixel(4, {2, 2}), kSelection, 0));
    EXPECT_EQ(strip->uiConfigure()->selectUUID(), shots.at(1));
    EXPECT_TRUE(announced.shots().isEmpty());
}

TEST_F(BurstStripTest, controlAndShiftClicksChooseOneShot)
{
    strip->setMediaContent(burst);
    ASSERT_TRUE(cellsShown(shots));
    const struct
    {
        int shot;
        Qt::KeyboardModifiers modifiers;
    } clicks[] = {{0, Qt::ControlModifier}, {3, Qt::ShiftModifier}, {3, Qt::ControlModifier}, {1, Qt::MetaModifier}};
    for (const auto& c : clicks) {
        click(c.shot, c.modifiers);
        EXPECT_EQ(waterfall()->selectionIndexes(), QList<int>{c.shot}) << c.shot << " " << int(c.modifiers);
    }
}

TEST_F(BurstStripTest, anIndexPastTheShotsKeepsTheBurstOnly)
{
    strip->setMediaContent(burst, 1);
    ASSERT_TRUE(cellsShown(shots));
    EXPECT_EQ(strip->uiConfigure()->selectUUID(), shots.at(1));
    EXPECT_EQ(waterfall()->selectionIndexes(), QList<int>{1});
    const int reloads = strip->waterfallVC()->reloadCount();

    const QStringList fewer = shots.mid(0, 4);
    const auto shorter = entry(fewer, shots.at(0));
    strip->setMediaContent(shorter, fewer.size());
    EXPECT_EQ(strip->mediaContent(), shorter);
    EXPECT_EQ(strip->selectIdx(), 1);
    EXPECT_EQ(strip->uiConfigure()->selectUUID(), shots.at(1));
    EXPECT_EQ(strip->uiConfigure()->coverUUID(), shots.at(kCover));
    EXPECT_EQ(strip->waterfallVC()->reloadCount(), reloads);
    EXPECT_EQ(waterfall()->contentArray().size(), shots.size());
}

TEST_F(BurstStripTest, aCoverOutsideTheShotsMarksNoCellAndKeepsTheChoice)
{
    strip->setMediaContent(burst, 3);
    ASSERT_TRUE(cellsShown(shots));
    strip->setMediaContent(entry(shots, outsiderID));
    ASSERT_TRUE(cellsShown(shots));
    EXPECT_EQ(strip->selectIdx(), 3);
    EXPECT_EQ(waterfall()->selectionIndexes(), QList<int>{3});
    for (int i = 0; i < shots.size(); ++i)
        EXPECT_TRUE(cell(i)->coverIconView()->isHidden()) << i;
}
