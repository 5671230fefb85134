// The song row of the music detail lists: the indicator state and pictures
// by status, selection and hover; clicks turned into row calls; the track
// number and the title's tool tip; the title editor's commit. Offscreen,
// with made-up songs.
#include "MusicItemsTestSupport.h"

#include "OBLNotificationCenter.h"
#include "PCFocusTextField.h"
#include "PCHoverButton.h"
#include "PCMouseDownTextField.h"
#include "PCMusicListViewItem.h"
#include "PCRightMouseDownView.h"
#include "PCSelectedView.h"

#include <QCoreApplication>
#include <QDir>

#include <QEnterEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

using namespace musicitemstest;

namespace {

PCMusicContentPtr makeSong(int mapStatus, QString name = QStringLiteral("Song"), qint64 track = 3)
{
    auto song = std::make_shared<PCMusicContent>();
    song->setMusicUUID(QStringLiteral("S-1"));
    song->setMusicName(std::move(name));
    song->setMusicTrackNumber(track);
    song->setMusicDuration(185000);
    song->generateMusicKeyword(PCMusicContent::SortName);
    song->setMusicMapStatus(mapStatus);
    return song;
}

struct RecordingRowDelegate : PCMusicListViewItemDelegate
{
    int adds = 0, removes = 0, edits = 0, shiftClicks = 0, doubleClicks = 0, rightClicks = 0;
    Qt::KeyboardModifiers lastModifiers;
    QStringList commits;
    bool takesCommit = true;
    void listViewItemAddToDevice(PCMusicListViewItem*) override { ++adds; }
    void listViewItemRemoveFromDevice(PCMusicListViewItem*) override { ++removes; }
    void listViewItemBeginEdit(PCMusicListViewItem*) override { ++edits; }
    bool answersListViewItemCommitEdit() const override { return true; }
    bool listViewItemCommitEdit(PCMusicListViewItem*, const QString& value) override
    {
        commits.append(value);
        return takesCommit;
    }
    void selectWithShift(PCMusicListViewItem*, QMouseEvent* event) override
    {
        ++shiftClicks;
        lastModifiers = event ? event->modifiers() : Qt::KeyboardModifiers();
    }
    void listViewItemWasDoubleClicked(PCMusicListViewItem*, QMouseEvent*) override { ++doubleClicks; }
    void listViewItemWasRightClicked(PCMusicListViewItem*, QMouseEvent*) override { ++rightClicks; }
};

void hover(QWidget* row, bool inside)
{
    if (inside) {
        const QPointF at(row->width() / 2.0, row->height() / 2.0);
        QEnterEvent enter(at, at, row->mapToGlobal(at));
        QApplication::sendEvent(row, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(row, &leave);
    }
}

bool shown(QWidget* child, QWidget* row)
{
    return child->isVisibleTo(row);
}

class classicSongRow : public MusicItemsTest
{
};

} // namespace

TEST_F(classicSongRow, indicatorStateAndPicturesFollowStatusSelectionAndHover)
{
    struct Case
    {
        const char* name;
        int mapStatus;
        bool selected;
        bool hovered;
        qint64 status;
        bool phoneShown;
        const char* phonePicture;
        bool indicatorShown;
        const char* indicatorPicture;
        qint64 statusAfterExit;
    };
    const Case cases[] = {
        {"not on phone, resting", 0, false, false, 0, true, "", false, "addPhone-selected", 0},
        {"not on phone, hovered", 0, false, true, 2, false, "", true, "addPhone-mouseover", 0},
        {"on phone, resting", 1, false, false, 1, true, "phone-white", false, "removePhone-selected", 1},
        {"on phone, hovered", 1, false, true, 3, false, "phone-white", true, "removePhone-mouseover", 1},
        {"on phone, selected", 1, true, false, 1, false, "phone-white", true, "removePhone-selected", 1},
        {"not on phone, selected and hovered", 0, true, true, 0, false, "", true, "addPhone-selected", 0},
        {"no phone, hovered", -1, false, true, -1, false, "", true, "", -1},
        {"no identifier, hovered", -2, false, true, -2, false, "", true, "", -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = OBLViewController::make<PCMusicListViewItem>();
        row->setRepresentedObject(makeSong(c.mapStatus));
        QWidget* view = row->view();
        row->setSelected(c.selected);
        if (c.hovered) {
            // Every move over the row lands in the same place.
            hover(view, true);
            hover(view, true);
        }
        EXPECT_EQ(row->status(), c.status);
        EXPECT_EQ(shown(row->phoneView(), view), c.phoneShown);
        EXPECT_EQ(pictureName(row->phoneView()), QString::fromLatin1(c.phonePicture));
        EXPECT_EQ(shown(row->phoneIndicatorButn(), view), c.indicatorShown);
        EXPECT_EQ(pictureName(row->phoneIndicatorButn()->image()), QString::fromLatin1(c.indicatorPicture));
        hover(view, false);
        EXPECT_EQ(row->status(), c.statusAfterExit);
        EXPECT_EQ(shown(row->phoneView(), view), !c.selected);
        EXPECT_EQ(shown(row->phoneIndicatorButn(), view), c.selected);
    }
}

TEST_F(classicSongRow, selectingAHoveredRowDropsTheOffsetAndAStatusChangeReachesTheRow)
{
    auto row = OBLViewController::make<PCMusicListViewItem>();
    auto song = makeSong(0);
    row->setRepresentedObject(song);
    QWidget* view = row->view();
    hover(view, true);
    ASSERT_EQ(row->status(), 2);
    row->setSelected(true);
    EXPECT_EQ(row->status(), 0);
    EXPECT_FALSE(row->isHover());
    EXPECT_TRUE(shown(row->phoneIndicatorButn(), view));
    EXPECT_FALSE(row->contentView()->isHover());

    // The song reaches the phone while the row is hovered again, unselected.
    row->setSelected(false);
    hover(view, true);
    row->setMusicMapStatus(1);
    EXPECT_EQ(row->status(), 3);
    EXPECT_EQ(pictureName(row->phoneIndicatorButn()->image()), QStringLiteral("removePhone-mouseover"));
    hover(view, false);
    EXPECT_EQ(pictureName(row->phoneView()), QStringLiteral("phone-white"));

    // A scroll-wheel movement over a hovered row ends the hover.
    hover(view, true);
    ASSERT_EQ(row->status(), 3);
    QWheelEvent wheel(QPointF(5, 5), view->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    EXPECT_EQ(row->status(), 1);
    EXPECT_FALSE(row->contentView()->isHover());
}

TEST_F(classicSongRow, clicksBecomeRowCallsExceptOnAPlaceholder)
{
    struct Case
    {
        const char* name;
        bool placeholder;
        int expected;
    };
    for (const Case& c : {Case{"song", false, 1}, Case{"placeholder", true, 0}}) {
        SCOPED_TRACE(c.name);
        RecordingRowDelegate delegate;
        auto row = OBLViewController::make<PCMusicListViewItem>();
        row->setListItemDelegate(&delegate);
        row->setRepresentedObject(c.placeholder ? std::make_shared<PCMusicContent>() : makeSong(0));
        QWidget* view = row->view();
        view->show();
        const QPoint onTitle = row->musicTitleView()->geometry().center();

        QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, onTitle);
        EXPECT_EQ(delegate.shiftClicks, c.expected);
        if (c.expected) {
            EXPECT_TRUE(delegate.lastModifiers & Qt::ShiftModifier);
        }

        // A double click: the first press selects, the second opens.
        QTest::mousePress(view, Qt::LeftButton, {}, onTitle);
        QTest::mouseRelease(view, Qt::LeftButton, {}, onTitle);
        QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(onTitle), view->mapToGlobal(QPointF(onTitle)),
                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &second);
        EXPECT_EQ(delegate.shiftClicks, 2 * c.expected);
        EXPECT_EQ(delegate.doubleClicks, c.expected);

        // A right click on the row, and one on a view inside it that hands
        // its right clicks up to the row.
        QTest::mousePress(view, Qt::RightButton, {}, onTitle);
        QTest::mousePress(row->phoneMouseDownView(), Qt::RightButton, {}, QPoint(2, 2));
        EXPECT_EQ(delegate.rightClicks, 2 * c.expected);
        EXPECT_EQ(delegate.shiftClicks, 2 * c.expected);
        view->hide();
    }
}

TEST_F(classicSongRow, trackNumberKeywordAndTitleToolTip)
{
    auto song = makeSong(0, QStringLiteral("Short"), 0);
    song->updateMusicPlayingImage(true, false);
    auto row = OBLViewController::make<PCMusicListViewItem>();
    row->setRepresentedObject(song);
    row->view();
    EXPECT_EQ(row->trackField()->text(), QString());
    EXPECT_EQ(row->descField()->text(), QStringLiteral("3:05"));
    EXPECT_EQ(pictureName(row->playingImageView()), QStringLiteral("icon_playing_selected"));
    EXPECT_EQ(row->musicTitleController()->stringField()->text(), QStringLiteral("Short"));
    EXPECT_TRUE(row->musicTitleController()->stringField()->toolTip().isEmpty());

    // A reload that gives the song track 7 shows it without a new row.
    song->setMusicTrackNumber(7);
    OBLNotificationCenter::defaultCenter()->post(QStringLiteral("Message_RefreshTrackField"));
    EXPECT_EQ(row->trackField()->text(), QStringLiteral("7"));
    // A renamed song: the title follows it.
    song->setMusicName(QStringLiteral("Renamed"));
    row->observeValueForKeyPath(QStringLiteral("representedObject.musicName"));
    EXPECT_EQ(row->musicTitleController()->stringField()->text(), QStringLiteral("Renamed"));

    const QString longTitle = QStringLiteral("A title far too long to be shown whole in the title field of one row of the list");
    auto longRow = OBLViewController::make<PCMusicListViewItem>();
    longRow->setRepresentedObject(makeSong(0, longTitle));
    longRow->view();
    EXPECT_EQ(longRow->musicTitleController()->stringField()->toolTip(), longTitle);
    EXPECT_FALSE(longRow->showToolTip(QStringLiteral("  \n")));
    EXPECT_TRUE(longRow->showToolTip(QString()));
}

TEST_F(classicSongRow, theTitleEditorsCommitGoesToThePage)
{
    for (const bool takes : {true, false}) {
        SCOPED_TRACE(takes ? "taken" : "refused");
        RecordingRowDelegate delegate;
        delegate.takesCommit = takes;
        auto row = OBLViewController::make<PCMusicListViewItem>();
        row->setListItemDelegate(&delegate);
        row->setRepresentedObject(makeSong(0, QStringLiteral("Old title")));
        row->view();
        PCEditViewController* editor = row->musicTitleController();
        ASSERT_EQ(editor->editDelegate(), row.get());
        editor->setEditable(true);
        editor->mouseDown(editor->stringField());
        EXPECT_EQ(delegate.edits, 1);
        editor->editField()->setText(QStringLiteral("New title"));
        editor->controlTextDidEndEditing();
        EXPECT_EQ(delegate.commits, QStringList{QStringLiteral("New title")});
        EXPECT_EQ(editor->stringField()->text(), takes ? QStringLiteral("New title") : QStringLiteral("Old title"));
    }
    // Without a delegate that answers, the row refuses.
    auto lonely = OBLViewController::make<PCMusicListViewItem>();
    EXPECT_FALSE(lonely->editDidCommit(nullptr, QStringLiteral("x")));
    // A copy keeps delegate and status.
    RecordingRowDelegate delegate;
    auto row = OBLViewController::make<PCMusicListViewItem>();
    row->setListItemDelegate(&delegate);
    row->setRepresentedObject(makeSong(1));
    auto copy = row->copy();
    EXPECT_EQ(copy->listItemDelegate(), &delegate);
    EXPECT_EQ(copy->status(), 1);
}

TEST_F(classicSongRow, aReusedRowShowsItsNewSongAndASelectedRowDrawsItsBar)
{
    auto row = OBLViewController::make<PCMusicListViewItem>();
    row->setRepresentedObject(makeSong(0, QStringLiteral("First"), 2));
    QWidget* view = row->view();
    view->show();
    // A list hands the row another song, on the phone.
    auto second = makeSong(1, QStringLiteral("Second"), 9);
    second->setMusicUUID(QStringLiteral("S-2"));
    row->setRepresentedObject(second);
    EXPECT_EQ(row->musicTitleController()->stringField()->text(), QStringLiteral("Second"));
    EXPECT_EQ(row->trackField()->text(), QStringLiteral("9"));
    EXPECT_EQ(row->status(), 1);
    EXPECT_EQ(pictureName(row->phoneView()), QStringLiteral("phone-white"));

    row->setSelected(true);
    const QImage shot = view->grab().toImage();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    shot.save(folder + QStringLiteral("/classic_music_song_row_selected.png"));
    // The selection bar beside the track number, the indicator's picture
    // over the phone area.
    EXPECT_EQ(QColor(shot.pixel(2, 2)), PCSelectedView::selectionColor());
    EXPECT_EQ(shot.pixel(row->phoneIndicatorButn()->geometry().center()) | 0xff000000u, qRgb(0, 200, 0));
}
