// The Music tab's Add to playlist and New playlist buttons on the real
// media store and database: the list's entries and tags, a drag over Add
// opening it only while songs are selected, a chosen playlist getting the
// selection (its members read back from the database) and new playlists
// made through the name dialog and announced by their ID.
#include "MusicTabTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLNotificationCenter.h"
#include "OBLTaskQueue.h"
#include "PCMediaDatabase.h"
#include "PCMenuItem.h"
#include "PCMesssageTransition.h"

#include <QDialog>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>

using namespace musictabtest;

namespace {

const QString kCategory = QStringLiteral("5DF05449-EED7-40D0-803D-53BA55E2B584");

class classicMusicTabPlaylistButtons : public MusicTabTest
{
protected:
    static std::shared_ptr<PCMediaDatabase> media() { return PCMediaDatabase::sharedPCMediaDatabase(); }

    static QString makePlaylist(const QString& name)
    {
        const QString id = media()->insertIntoPlaylist(QString(), name, kCategory, 0);
        EXPECT_FALSE(id.isEmpty());
        return id;
    }

    static QStringList members(const QString& playlistID)
    {
        QStringList ids;
        for (const auto& row : media()->fetchMusicPlaylistIDsWithPlaylistID(playlistID))
            ids.append(row.musicID());
        ids.sort();
        return ids;
    }

    static void selectSongs(const QStringList& ids)
    {
        QVariantList records;
        for (const QString& id : ids)
            records.append(QVariantMap{{QStringLiteral("PC_Media_ID"), id},
                                       {QStringLiteral("PC_Media_Path"), QStringLiteral("/music/") + id + ".mp3"},
                                       {QStringLiteral("PC_Media_Type"), 0}});
        const auto selection = PCMediaSelectionCenter::sharedPCMediaSelectionCenter();
        selection->setSelectedMedia(records);
        selection->setIsGroup(false);
        selection->setSelectedMediaType(PCMediaSelectionCenter::TypeMusic);
        selection->setIsMediaSelected(true);
    }

    // A drag of the given kind entering and leaving Add.
    static void dragOver(PCToolbarButton* button, const QString& type = QStringLiteral("PC_MusicFiles_PboardType"))
    {
        QMimeData items;
        items.setData(type, QByteArray("[]"));
        QDragEnterEvent enter(QPoint(4, 4), Qt::CopyAction, &items, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &enter);
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(button, &leave);
    }

    QStringList entries() const
    {
        QStringList listed;
        for (const auto& entry : page->menuViewController()->menuItems())
            listed.append(QStringLiteral("%1 %2").arg(entry->tag()).arg(entry->menuTitle()));
        return listed;
    }

    static QString addedReport(int count, const QString& playlist)
    {
        return PCMesssageTransition::messageTransition(
            OBLLocalization::localizedString(QString::fromLatin1(count <= 1 ? "ADDTOPLATLIST_RESULT" : "ADDSTOPLATLIST_RESULT")),
            {{QStringLiteral("[NUMBER]"), QString::number(count)}, {QStringLiteral("[PLAYLISTNAME]"), playlist}});
    }

    // The queued add has ended and its report was asked.
    void waitForTheReport()
    {
        QElapsedTimer limit;
        limit.start();
        while ((!OBLTaskQueue::sharedOBLTaskQueue()->operations().empty() || presenter->requests().empty())
               && limit.elapsed() < 120000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            OBLMainThread::runPending();
            clock->advance(std::chrono::milliseconds(10));
        }
    }

    // The name dialog answered with a name, or cancelled for an empty one.
    void answerName(const QString& name)
    {
        presenter->answerWindow(QStringLiteral("NEW_MEDIA_PLAYLIST"), [name](QDialog& window) {
            auto* edit = window.findChild<QLineEdit*>(QStringLiteral("inputName"));
            auto* ok = window.findChild<QPushButton*>(QStringLiteral("ok"));
            if (name.isEmpty() || !edit || !ok)
                return 0;
            edit->setText(name);
            ok->click();
            return window.result();
        });
    }

    // What PC_NOTIFICATION_CREATEPLAYLIST carried, in order.
    struct Announced
    {
        Announced()
        {
            id = OBLNotificationCenter::defaultCenter()->addObserver(
                QString::fromLatin1(PC_NOTIFICATION_CREATEPLAYLIST), [this](const OBLNotification& posted) {
                    const QString* playlist = std::any_cast<QString>(&posted.object());
                    ids.append(playlist ? *playlist : QString());
                });
        }
        ~Announced() { OBLNotificationCenter::defaultCenter()->removeObserver(id); }
        quint64 id = 0;
        QStringList ids;
    };
};

TEST_F(classicMusicTabPlaylistButtons, theListHoldsTheNewEntryThenEachPlaylistByItsTag)
{
    page->activate();
    settle();
    const QString addNew = OBLLocalization::localizedString(QStringLiteral("RightMenu_AddPlayList"));
    page->addPlaylistAction(page->addPlaylistButn());
    EXPECT_EQ(entries(), QStringList{QStringLiteral("2000 ") + addNew});
    EXPECT_EQ(page->menuPopupState(), PCMusicViewController::menuShown);
    page->closeMenu();
    settle();
    EXPECT_EQ(page->menuPopupState(), 0);

    const QString road = makePlaylist(QStringLiteral("Road"));
    const QString night = makePlaylist(QStringLiteral("Nuit"));
    page->addPlaylistAction(page->addPlaylistButn());
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("2000 ") + addNew, QStringLiteral("2001 Road"),
                                      QStringLiteral("2002 Nuit")}));
    const auto listed = page->menuViewController()->menuItems();
    EXPECT_EQ(listed.at(1)->representedObject().toString(), road);
    EXPECT_EQ(listed.at(2)->representedObject().toString(), night);
    for (const auto& entry : listed) {
        EXPECT_TRUE(entry->isEnableDragDrop());
        EXPECT_EQ(entry->dragDropType(), (QStringList{QStringLiteral("PC_MusicFiles_PboardType"),
                                                      QStringLiteral("PC_MediaGroup_PboardType")}));
    }
    // Tags past the playlists' numbers carry no command.
    selectSongs({QStringLiteral("b1")});
    PCMenuItem stray;
    stray.setTag(3000);
    stray.setRepresentedObject(road);
    page->menuCommand(stray);
    settle();
    EXPECT_TRUE(OBLTaskQueue::sharedOBLTaskQueue()->operations().empty());
    EXPECT_TRUE(members(road).isEmpty());
}

TEST_F(classicMusicTabPlaylistButtons, aDragOverAddOpensTheListAndAChosenPlaylistGetsTheSelection)
{
    const QString road = makePlaylist(QStringLiteral("Road"));
    const QString night = makePlaylist(QStringLiteral("Nuit"));
    page->activate();
    settle();
    PCToolbarButton* add = page->addPlaylistButn();
    ASSERT_TRUE(shown(add));

    // Nothing selected: Add is off and a drag opens nothing.
    EXPECT_FALSE(add->isEnabled());
    dragOver(add);
    settle();
    EXPECT_FALSE(page->popupWindow());

    selectSongs({QStringLiteral("Aube"), QStringLiteral("Été")});
    ASSERT_TRUE(add->isEnabled());
    // Photos are not for playlists.
    dragOver(add, QStringLiteral("PC_GalleryFiles_PboardType"));
    settle();
    EXPECT_FALSE(page->popupWindow());
    dragOver(add);
    settle();
    ASSERT_TRUE(page->popupWindow());
    EXPECT_EQ(page->menuPopupState(), PCMusicViewController::menuShown);
    const QPointer<PCPopupWindow> opened = page->popupWindow();
    dragOver(add);
    settle();
    EXPECT_EQ(page->popupWindow(), opened.data());

    const QString report = addedReport(2, QStringLiteral("Nuit"));
    presenter->answer(report, 1);
    const auto nightEntry = page->menuViewController()->menuItems().at(2);
    page->menuItemDidSelected(*nightEntry);
    settle();
    EXPECT_FALSE(opened);
    EXPECT_EQ(page->menuPopupState(), 0);
    clock->advance(std::chrono::milliseconds(200));
    settle();
    waitForTheReport();
    ASSERT_FALSE(presenter->requests().empty());
    EXPECT_EQ(presenter->requests().back().key, report);
    EXPECT_EQ(members(night), (QStringList{QStringLiteral("Aube"), QStringLiteral("Été")}));
    EXPECT_TRUE(members(road).isEmpty());
}

TEST_F(classicMusicTabPlaylistButtons, newPlaylistsComeFromTheNameDialogAndAreAnnouncedByTheirID)
{
    page->activate();
    settle();
    page->musicPlaylistMode();
    settle();
    ASSERT_TRUE(shown(page->newPlaylistButn()));
    Announced announced;
    const int before = media()->queryMusicPlaylistCount();

    // Cancelled: nothing made, nothing announced.
    answerName({});
    page->newPlaylist();
    settle();
    EXPECT_TRUE(announced.ids.isEmpty());
    EXPECT_EQ(media()->queryMusicPlaylistCount(), before);

    // Named: an empty playlist, announced by its ID.
    answerName(QStringLiteral("Fresh"));
    page->newPlaylist();
    settle();
    ASSERT_EQ(announced.ids.size(), 1);
    EXPECT_EQ(media()->queryMusicPlaylistCount(), before + 1);
    EXPECT_TRUE(members(announced.ids.first()).isEmpty());

    // From the list's first entry: the selection goes into the new one.
    selectSongs({QStringLiteral("b2")});
    page->addPlaylistAction(page->addPlaylistButn());
    const auto first = page->menuViewController()->menuItems().at(0);
    ASSERT_EQ(first->tag(), PCMusicViewController::newPlaylistTag);
    answerName(QStringLiteral("Mix"));
    presenter->answer(addedReport(1, QStringLiteral("Mix")), 1);
    page->menuCommand(*first);
    ASSERT_EQ(announced.ids.size(), 2);
    waitForTheReport();
    EXPECT_EQ(members(announced.ids.at(1)), QStringList{QStringLiteral("b2")});
}

} // namespace
