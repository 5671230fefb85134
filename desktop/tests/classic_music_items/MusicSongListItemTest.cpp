// The songs list's row: bold title, the album-and-artist line and its
// colour, the keyword by the page's order, the phone pictures by status,
// selection and hover, and clicks handed to the page. Offscreen, with
// made-up songs.
#include "MusicItemsTestSupport.h"

#include "PCHoverButton.h"
#include "PCMouseDownTextField.h"
#include "PCMusicSongListItem.h"
#include "PCTextColours.h"

#include <QDateTime>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QTest>

using namespace musicitemstest;

namespace {

PCMusicContentPtr makeSong(int mapStatus)
{
    auto song = std::make_shared<PCMusicContent>();
    song->setMusicUUID(QStringLiteral("S-1"));
    song->setMusicName(QStringLiteral("Über Song"));
    song->setMusicAlbum(QStringLiteral("A"));
    song->setMusicArtist(QStringLiteral("Zoë"));
    song->setMusicDuration(3723000);
    song->setMusicPlayCount(4);
    song->setMusicSize(3 * 1048576 / 2);
    song->setMusicImportDate(QDateTime(QDate(2024, 2, 29), QTime(12, 0)).toSecsSinceEpoch());
    song->generateMusicKeyword(PCMusicContent::SortName);
    song->setMusicMapStatus(mapStatus);
    return song;
}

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

QColor textColour(QWidget* field)
{
    return field->palette().color(QPalette::WindowText);
}

struct RecordingSongDelegate : PCMusicSongListItemDeleagte
{
    int shiftClicks = 0, doubleClicks = 0, rightClicks = 0;
    void selectWithShift(PCMusicSongListItem*, QMouseEvent*) override { ++shiftClicks; }
    void listViewItemWasDoubleClicked(PCMusicSongListItem*, QMouseEvent*) override { ++doubleClicks; }
    void listViewItemWasRightClicked(PCMusicSongListItem*, QMouseEvent*) override { ++rightClicks; }
};

class classicSongListItem : public MusicItemsTest
{
};

} // namespace

TEST_F(classicSongListItem, titleAndTheAlbumAndArtistLineFollowTheSong)
{
    auto song = makeSong(0);
    auto item = OBLViewController::make<PCMusicSongListItem>();
    item->setRepresentedObject(song);
    QWidget* view = item->view();
    EXPECT_EQ(view->height(), PCMusicSongListItem::rowHeight);
    EXPECT_TRUE(item->nameEditViewController()->boldFont());
    EXPECT_FALSE(item->nameEditViewController()->editable());
    EXPECT_EQ(item->nameEditViewController()->stringField()->text(), QStringLiteral("Über Song"));
    EXPECT_TRUE(item->nameEditViewController()->stringField()->font().bold());
    EXPECT_EQ(item->descriptionField()->text(), QStringLiteral("A by Zoë"));
    EXPECT_TRUE(item->descriptionField()->toolTip().isEmpty());
    EXPECT_TRUE(item->isRegistedObserver());
    EXPECT_EQ(pictureName(item->thumbnailView()), QStringLiteral("icon_music_thumbnail"));

    // The library renames album and artist: the line is built again with both.
    song->setMusicAlbum(QStringLiteral("A much longer album name than the line has room for"));
    item->observeValueForKeyPath(QStringLiteral("representedObject.musicAlbum"));
    song->setMusicArtist(QStringLiteral("And an artist whose name is just as long as that"));
    item->observeValueForKeyPath(QStringLiteral("representedObject.musicArtist"));
    const QString line =
        QStringLiteral("A much longer album name than the line has room for by And an artist whose name is just as long as that");
    EXPECT_EQ(item->descriptionField()->text(), line);
    EXPECT_EQ(item->descriptionField()->toolTip(), line);
    EXPECT_FALSE(item->showToolTip(QStringLiteral(" \t")));
}

TEST_F(classicSongListItem, theKeywordFollowsThePagesOrder)
{
    struct Case
    {
        qint64 order;
        const char* keyword;
    };
    const QString plays = text("Plays");
    const Case cases[] = {
        {PCMusicContent::SortName, "1:02:03"},
        {PCMusicContent::SortSongLength, "1:02:03"},
        {PCMusicContent::SortFileSize, "1.50 MB"},
        {PCMusicContent::SortRecentlyAdded, "29/02/2024"},
    };
    auto song = makeSong(0);
    auto item = OBLViewController::make<PCMusicSongListItem>();
    item->setRepresentedObject(song);
    item->view();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        song->generateMusicKeyword(c.order);
        item->observeValueForKeyPath(QStringLiteral("representedObject.musicKeyword"));
        EXPECT_EQ(item->keywordField()->text(), QString::fromLatin1(c.keyword));
    }
    song->generateMusicKeyword(PCMusicContent::SortPlayCount);
    item->observeValueForKeyPath(QStringLiteral("representedObject.musicKeyword"));
    EXPECT_EQ(item->keywordField()->text(), plays.contains(QLatin1String("%1")) ? plays.arg(4) : plays);
}

TEST_F(classicSongListItem, phonePicturesAndColoursBySelectionAndHover)
{
    struct Case
    {
        const char* name;
        int mapStatus;
        bool hovered;
        bool selectedAfter;
        qint64 status;
        const char* phonePicture;
        bool indicatorShown;
        const char* indicatorPicture;
        qint64 statusAfterSelection;
    };
    const Case cases[] = {
        {"on phone, resting, then selected", 1, false, true, 1, "phone-white", false, "removePhone-selected", 1},
        {"not on phone, hovered, then selected", 0, true, true, 2, "", true, "addPhone-mouseover", 0},
        {"on phone, hovered, stays unselected", 1, true, false, 3, "phone-white", true, "removePhone-mouseover", 3},
        {"no phone, hovered", -1, true, false, -1, "", true, "", -1},
    };
    const QColor grey = PCTextColours::grey();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = OBLViewController::make<PCMusicSongListItem>();
        item->setRepresentedObject(makeSong(c.mapStatus));
        QWidget* view = item->view();
        EXPECT_EQ(textColour(item->descriptionField()), grey);
        if (c.hovered)
            hover(view, true);
        EXPECT_EQ(item->status(), c.status);
        EXPECT_EQ(pictureName(item->phoneView()), QString::fromLatin1(c.phonePicture));
        EXPECT_EQ(item->phoneView()->isVisibleTo(view), !c.hovered);
        EXPECT_EQ(item->phoneIndicatorButn()->isVisibleTo(view), c.indicatorShown);
        EXPECT_EQ(pictureName(item->phoneIndicatorButn()->image()), QString::fromLatin1(c.indicatorPicture));
        item->setSelected(c.selectedAfter);
        EXPECT_EQ(item->status(), c.statusAfterSelection);
        if (c.selectedAfter) {
            EXPECT_FALSE(item->phoneView()->isVisibleTo(view));
            EXPECT_TRUE(item->phoneIndicatorButn()->isVisibleTo(view));
            EXPECT_EQ(textColour(item->descriptionField()), QColor(Qt::black));
            // Leaving a selected row changes nothing.
            hover(view, false);
            EXPECT_TRUE(item->phoneIndicatorButn()->isVisibleTo(view));
        }
    }
}

TEST_F(classicSongListItem, clicksReachThePageForEverySong)
{
    for (const bool placeholder : {false, true}) {
        SCOPED_TRACE(placeholder ? "placeholder" : "song");
        RecordingSongDelegate delegate;
        auto item = OBLViewController::make<PCMusicSongListItem>();
        item->setListItemDelegate(&delegate);
        item->setRepresentedObject(placeholder ? std::make_shared<PCMusicContent>() : makeSong(0));
        QWidget* view = item->view();
        view->show();
        const QPoint onTitle = item->nameView()->geometry().center();
        QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, onTitle);
        QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(onTitle), view->mapToGlobal(QPointF(onTitle)),
                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &second);
        QTest::mousePress(view, Qt::RightButton, {}, item->descriptionField()->geometry().center());
        EXPECT_EQ(delegate.shiftClicks, 1);
        EXPECT_EQ(delegate.doubleClicks, 1);
        EXPECT_EQ(delegate.rightClicks, 1);
        view->hide();
    }
    // A copy keeps delegate and status.
    RecordingSongDelegate delegate;
    auto item = OBLViewController::make<PCMusicSongListItem>();
    item->setListItemDelegate(&delegate);
    item->setRepresentedObject(makeSong(1));
    EXPECT_EQ(item->copy()->listItemDelegate(), &delegate);
    EXPECT_EQ(item->copy()->status(), 1);
}
