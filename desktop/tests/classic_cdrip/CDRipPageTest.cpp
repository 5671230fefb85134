// The CD page offscreen on disc images: its table of contents, a catalogue
// result for one track filling that track and the header, the empty header,
// the refused column moves, and an import from the toolbar's Import of the
// tracks selected in a sorted table, with the settings the ripper pane
// stored, whose rows follow the tracks' status pictures to the end.
#include "ClassicCDRipTestSupport.h"

#include "NSImage_Utility.h"
#include "OBLLocalization.h"
#include "OBLSpinUntil.h"
#include "PCBackgroundView.h"
#include "PCCDRipMgr.h"
#include "PCCDRipTask.h"
#include "PCCDRipViewController.h"
#include "PCCDRipperSettingView.h"
#include "PCComboButton.h"
#include "PCMediaToolbarViewController.h"
#include "PCSettings.h"
#include "PCSheetTableView.h"
#include "PCStdButton.h"
#include "gnsdk_script.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

using namespace classiccdrip;

namespace {

// A guard for a hung import only.
constexpr int importCap = 180000;

QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

QStringList column(const PCCDRipTrackModel& model, int column, int role = Qt::DisplayRole)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values << model.data(model.index(row, column), role).toString();
    return values;
}

} // namespace

class classicCDRipPage : public ClassicCDRipTest
{
protected:
    void TearDown() override
    {
        page.reset();
        toolbar.reset();
        ClassicCDRipTest::TearDown();
    }

    void makePage(const std::shared_ptr<PCCDDevice>& shown)
    {
        toolbar = OBLViewController::make<PCMediaToolbarViewController>();
        page = OBLViewController::make<PCCDRipViewController>();
        page->setToolbarViewController(toolbar);
        page->setAudioDiscDevice(shown);
        page->view()->resize(900, 500);
    }

    bool waitForLookup() const
    {
        return obltest::spinUntil([this] { return !page->isLookingUp(); });
    }

    std::shared_ptr<PCMediaToolbarViewController> toolbar;
    std::shared_ptr<PCCDRipViewController> page;
};

TEST_F(classicCDRipPage, aCatalogueResultForTrackThreeFillsItAndTheHeaderAndIsAskedOnce)
{
    PCSettings::setUseGracenoteDatabase(true);
    gnsdk_script::record();
    makePage(disc(QStringLiteral("sr1"), QStringLiteral("Long Disc")));
    page->activate();
    PCCDRipTrackModel& rows = *page->trackArrayController();
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(PCCDRipViewController::tocText(rows.tracks()), kLongDiscToc);
    // Copies: the disc's own tracks keep their defaults.
    EXPECT_NE(rows.trackAt(0), page->audioDiscDevice()->cdTracks().first());
    ASSERT_TRUE(waitForLookup());

    const std::shared_ptr<PCCDTrack> third = rows.trackAt(2);
    EXPECT_EQ(third->_artist(), QStringLiteral("Album Artist"));
    EXPECT_EQ(third->_title(), QStringLiteral("Third Song"));
    EXPECT_EQ(third->_genre(), QStringLiteral("Track Genre"));
    EXPECT_EQ(third->_album(), QStringLiteral("Long Album"));
    EXPECT_EQ(third->_date(), QStringLiteral("2001"));
    ASSERT_FALSE(third->_trackAlbumart().isNull());
    EXPECT_EQ(third->_trackAlbumart().pixelColor(4, 4), QColor(Qt::red));
    // The tracks the album does not list keep their default titles.
    EXPECT_EQ(column(rows, PCCDRipTrackModel::TitleColumn),
              QStringList({QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("Third Song")}));
    EXPECT_EQ(page->audioDiscDevice()->cdTracks().at(2)->_title(), QStringLiteral("03"));

    // The header: the first track with cover art is the third.
    EXPECT_EQ(page->headerCover().pixelColor(4, 4), QColor(Qt::red));
    EXPECT_EQ(page->titleField()->text(), QStringLiteral("Long Album"));
    EXPECT_EQ(page->artistField()->text(), QStringLiteral("Album Artist"));
    EXPECT_EQ(page->yearField()->text(), text("Music_Detail_ReleaseDate") + QStringLiteral("2001"));
    EXPECT_EQ(page->sheetTableView()->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(toolbar->importButton()->isEnabled());

    // As drawn: the cover in the white header, the track table below it.
    page->view()->show();
    QCoreApplication::processEvents();
    const QImage shot = page->view()->grab().toImage();
    const QPoint cover = page->albumView()->mapTo(page->view(), page->albumView()->rect().center());
    EXPECT_EQ(shot.pixelColor(cover), QColor(Qt::red));
    const QPoint headerCorner = page->titleView()->mapTo(page->view(), QPoint(page->titleView()->width() - 3, 3));
    EXPECT_EQ(shot.pixelColor(headerCorner), QColor(Qt::white));
    EXPECT_GT(page->sheetTableView()->mapTo(page->view(), QPoint(0, 0)).y(), cover.y());

    // Shown again: nothing listed twice, nothing asked again.
    page->deactivate();
    EXPECT_FALSE(toolbar->importButton()->isEnabled());
    page->activate();
    EXPECT_FALSE(page->isLookingUp());
    EXPECT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(gnsdk_script::journal().filter(QStringLiteral("gnsdk_musicid_query_create")).size(), 1);
}

TEST_F(classicCDRipPage, withoutTracksOrLookupsTheHeaderShowsItsPlaceholdersAndImportStartsNothing)
{
    struct Case
    {
        const char* name;
        bool withDisc;
        bool lookups;
    };
    const Case cases[] = {{"no disc", false, true}, {"lookups switched off", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PCSettings::setUseGracenoteDatabase(c.lookups);
        gnsdk_script::reset();
        gnsdk_script::record();
        makePage(c.withDisc ? disc(QStringLiteral("sr1"), QStringLiteral("Long Disc")) : nullptr);
        page->activate();
        EXPECT_FALSE(page->isLookingUp());
        EXPECT_TRUE(gnsdk_script::journal().filter(QStringLiteral("gnsdk_musicid_query_create")).isEmpty());
        if (!c.withDisc) {
            EXPECT_EQ(page->trackArrayController()->rowCount(), 0);
            EXPECT_EQ(page->headerCover(), imageNamed_2(QStringLiteral("icon_music_thumbnail")));
            EXPECT_EQ(page->titleField()->text(), QString());
            EXPECT_EQ(page->artistField()->text(), QString());
            EXPECT_EQ(page->yearField()->text(), text("Unknown"));
        } else {
            EXPECT_EQ(column(*page->trackArrayController(), PCCDRipTrackModel::TitleColumn),
                      QStringList({QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}));
            EXPECT_EQ(column(*page->trackArrayController(), PCCDRipTrackModel::TimeColumn),
                      QStringList({QStringLiteral("3:20"), QStringLiteral("3:20"), QStringLiteral("3:20")}));
            // Nothing selected: the notification starts nothing.
            page->sheetTableView()->selectionModel()->clearSelection();
            toolbar->importCD();
            EXPECT_EQ(page->audioDiscDevice()->deviceState(), 0);
            EXPECT_EQ(page->audioDiscDevice()->deviceDesc(), QStringLiteral("Long Disc"));
            EXPECT_TRUE(PCCDRipMgr::sharedPCCDRipMgr()->importTasksArray().isEmpty());
        }
        page.reset();
        toolbar.reset();
    }
}

TEST_F(classicCDRipPage, theFirstColumnNeitherMovesNorTakesAnother)
{
    const struct
    {
        int from, to;
        bool allowed;
    } moves[] = {{0, 3, false}, {4, 0, false}, {2, 5, true}, {6, 1, true}};
    for (const auto& move : moves)
        EXPECT_EQ(PCCDRipViewController::shouldReorderColumn(move.from, move.to), move.allowed)
            << move.from << "→" << move.to;

    makePage(disc(QStringLiteral("sr1"), QStringLiteral("Long Disc")));
    PCSettings::setUseGracenoteDatabase(false);
    page->activate();
    QHeaderView* header = page->sheetTableView()->horizontalHeader();
    header->moveSection(0, 3);
    EXPECT_EQ(header->logicalIndex(0), 0);
    header->moveSection(4, 0);
    EXPECT_EQ(header->logicalIndex(0), 0);
    EXPECT_EQ(header->visualIndex(4), 4);
    header->moveSection(2, 5);
    EXPECT_EQ(header->logicalIndex(5), 2);
}

TEST_F(classicCDRipPage, importFromTheToolbarRipsTheSelectionInItsSortedOrderWithThePanesSettings)
{
    PCSettings::setUseGracenoteDatabase(false);
    const QString output = homePath() + QStringLiteral("/Ripped");
    ASSERT_TRUE(QDir().mkpath(output));

    // The pane: MP3 at 128 kbit/s into the folder chosen, lookups off.
    {
        PCCDRipperSettingView pane;
        pane.activate();
        ASSERT_EQ(pane.formatCombo()->comboItems(),
                  QStringList({text("SETTING_CDRIP_FORMAT_0"), text("SETTING_CDRIP_FORMAT_2")}));
        ASSERT_EQ(pane.qualityCombo()->numberOfItems(), 3);
        pane.formatCombo()->comboMenuClicked(pane.formatCombo()->comboMenu()->actions().at(1));
        pane.qualityCombo()->comboMenuClicked(pane.qualityCombo()->comboMenu()->actions().at(2));
        presenter->answerPanel(PCCDRipperSettingView::browsePanelKey, {});
        pane.browse();
        EXPECT_NE(PCSettings::discRipperPath(), output);
        presenter->answerPanel(PCCDRipperSettingView::browsePanelKey, {output});
        QTest::mouseClick(pane.browserButn(), Qt::LeftButton);
        EXPECT_EQ(pane.outputInputField()->text(), output);
        PCSettings::setUseGracenoteDatabase(true);
        pane.activate();
        ASSERT_TRUE(pane.gracenoteCheckBox()->isChecked());
        QTest::mouseClick(pane.gracenoteCheckBox(), Qt::LeftButton, {}, QPoint(6, pane.gracenoteCheckBox()->height() / 2));
        // No web page known: its button stays off.
        EXPECT_FALSE(pane.gracenoteButton()->isEnabled());
    }
    EXPECT_EQ(PCSettings::discRipperFormat(), 1);
    EXPECT_EQ(PCSettings::discRipperQuality(), 2);
    EXPECT_EQ(PCSettings::discRipperPath(), output);
    EXPECT_FALSE(PCSettings::useGracenoteDatabase());

    makePage(disc(QStringLiteral("sr0"), QStringLiteral("Demo Disc")));
    page->activate();
    EXPECT_FALSE(page->isLookingUp());
    PCCDRipTrackModel& rows = *page->trackArrayController();
    ASSERT_EQ(rows.rowCount(), 3);
    const std::shared_ptr<PCCDTrack> first = rows.trackAt(0);
    const std::shared_ptr<PCCDTrack> third = rows.trackAt(2);

    // Tracks 1 and 3 chosen, then the table sorted by number, high first.
    QItemSelectionModel* selection = page->sheetTableView()->selectionModel();
    selection->select(rows.index(0, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selection->select(rows.index(2, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    page->sheetTableView()->horizontalHeader()->setSortIndicator(PCCDRipTrackModel::TrackColumn, Qt::DescendingOrder);
    EXPECT_EQ(column(rows, PCCDRipTrackModel::TrackColumn),
              QStringList({QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}));
    EXPECT_EQ(page->selectedTracks(), (QList<std::shared_ptr<PCCDTrack>>{third, first}));

    ASSERT_TRUE(toolbar->importButton()->isEnabled());
    QTest::mouseClick(toolbar->importButton(), Qt::LeftButton);
    const std::shared_ptr<PCCDDevice> shown = page->audioDiscDevice();
    EXPECT_EQ(shown->deviceState(), 1);
    EXPECT_FALSE(toolbar->importButton()->isEnabled());
    const auto manager = PCCDRipMgr::sharedPCCDRipMgr();
    ASSERT_EQ(manager->importTasksArray().size(), 1);
    EXPECT_EQ(manager->importTaskDelegate(), page.get());
    EXPECT_EQ(manager->importTasksArray().first()->ripperTracks(), (QList<std::shared_ptr<PCCDTrack>>{third, first}));
    EXPECT_EQ(column(rows, PCCDRipTrackModel::StatusColumn, PCCDRipTrackModel::imageNameRole).at(2),
              PCCDRipTask::waitingImage);

    ASSERT_TRUE(obltest::spinUntil([&] { return shown->deviceState() == 0; }, importCap));
    // Every row shows its status picture, drawn from the artwork.
    EXPECT_EQ(column(rows, PCCDRipTrackModel::StatusColumn, PCCDRipTrackModel::imageNameRole),
              QStringList({PCCDRipTask::rippedImage, QString(), PCCDRipTask::rippedImage}));
    EXPECT_FALSE(rows.data(rows.index(0, 0), Qt::DecorationRole).value<QImage>().isNull());
    EXPECT_EQ(QDir(output).entryList(QDir::Files), QStringList({QStringLiteral("01 01.mp3"), QStringLiteral("03 03.mp3")}));
    EXPECT_EQ(shown->deviceDesc(), QStringLiteral("Demo Disc"));
    EXPECT_TRUE(toolbar->importButton()->isEnabled());
}
