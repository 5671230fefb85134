// The older tree's new-name window offscreen, run through the scripted
// presenter on a real library in a temporary home: what each kind proposes,
// which names it accepts, and how it refuses the others (the error line or a
// box) while staying open.
#include "ClassicSettingsTestSupport.h"

#include "HubrixConstants.h"
#include "OBLScriptedPresenter.h"
#include "OBLTemporaryHome.h"
#include "PCMediaDatabase.h"
#include "PCNewAlbumWindowController.h"
#include "PCStdButton.h"
#include "QVBaseWindowController.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace classicsettings;

namespace {

constexpr const char* windowKey = "PCNewAlbumWindowController";

// The boxes the window may show, answered OK; their messages are their keys.
const char* const boxMessages[] = {"Dialog_WordLong", "Dialog_Suggestion", "IDS_MediaAlbumSameName",
                                   "IDS_MediaPlaylistSameName", "DEVICE_CONNECTING_WARN"};

} // namespace

class classicSettingsNewAlbumWindow : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        for (const char* message : boxMessages)
            presenter->answer(text(message), 1);
        albumRoot = HubrixConstants::galleryAlbumPath();
        QDir().mkpath(albumRoot);
    }

    std::vector<OBLScriptedPresenter::Request> boxes() const
    {
        std::vector<OBLScriptedPresenter::Request> shown;
        for (const auto& request : presenter->requests()) {
            if (request.kind == OBLScriptedPresenter::Request::Kind::MessageBox)
                shown.push_back(request);
        }
        return shown;
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    QString albumRoot;
};

TEST_F(classicSettingsNewAlbumWindow, eachKindAcceptsOrRefusesANameAndStaysOpenOnARefusal)
{
    enum class Outcome { Accepted, ErrorLine, Box };
    struct Case
    {
        const char* name;
        qint64 kind;
        QString typed;
        Outcome outcome;
        QString accepted = {};         // Accepted: what runModal answers
        QString boxTitle = {};         // Box
        const char* boxText = nullptr; // Box: the message's key
        bool pressReturn = false;
    };
    const QString longest(PCNewAlbumWindowController::maxNameLength, u'a');
    const QString tooLong(PCNewAlbumWindowController::maxNameLength + 1, u'a');
    // A folder beside the proposal that is no album of the library.
    QDir().mkpath(QDir(albumRoot).filePath(QStringLiteral("Plain")));
    PCMediaDatabase::sharedPCMediaDatabase()->insertIntoPlaylist(QStringLiteral("P-gym"), QStringLiteral("Gym"),
                                                                 PCMediaDatabase::defaultRootID, 0);
    const QString albumFailed = text("IDS_MediaCreatAlbumFailed");
    const QString control = QStringLiteral("a") + QChar(u'\x01') + QStringLiteral("b");
    using K = PCNewAlbumWindowController;
    const Case cases[] = {
        {"album of 128 characters", K::TypeLibraryAlbum, longest, Outcome::Accepted, QDir(albumRoot).filePath(longest)},
        {"album, Return acts as OK", K::TypeLibraryAlbum, QStringLiteral(" Trip\t"), Outcome::Accepted,
         QDir(albumRoot).filePath(QStringLiteral("Trip")), {}, nullptr, true},
        {"album of 129 characters", K::TypeLibraryAlbum, tooLong, Outcome::Box, {}, albumFailed, "Dialog_WordLong"},
        {"album of spaces", K::TypeLibraryAlbum, QStringLiteral("   "), Outcome::Box, {}, albumFailed,
         "Dialog_Suggestion"},
        {"album beside a plain folder", K::TypeLibraryAlbum, QStringLiteral("Plain"), Outcome::Box, {},
         text("GALLERY_SAME_ALBUM_TITLE"), "IDS_MediaAlbumSameName"},
        {"album with a slash", K::TypeLibraryAlbum, QStringLiteral("../x"), Outcome::Box, {}, albumFailed,
         "Dialog_Suggestion"},
        {"album of dot dot", K::TypeLibraryAlbum, QStringLiteral(".."), Outcome::Box, {}, albumFailed,
         "Dialog_Suggestion"},
        {"album with a control character", K::TypeLibraryAlbum, control, Outcome::Box, {}, albumFailed,
         "Dialog_Suggestion"},
        {"playlist trimmed", K::TypeLibraryPlaylist, QStringLiteral("  Road\t"), Outcome::Accepted,
         QStringLiteral("Road")},
        {"playlist of spaces", K::TypeLibraryPlaylist, QStringLiteral(" \t "), Outcome::ErrorLine},
        {"playlist taken", K::TypeLibraryPlaylist, QStringLiteral("Gym"), Outcome::Box, {},
         text("DIALOGTITLE_PLAYLISTEXISTS"), "IDS_MediaPlaylistSameName"},
        {"playlist of 129 characters", K::TypeLibraryPlaylist, tooLong, Outcome::Box, {},
         text("IDS_MediaCreatPlaylistFailed"), "Dialog_WordLong"},
        {"playlist with a slash", K::TypeLibraryPlaylist, QStringLiteral("a/b"), Outcome::ErrorLine},
        {"event of 128 characters", K::TypeNewEvent, longest, Outcome::Accepted, longest},
        {"event named like a taken playlist", K::TypeNewEvent, QStringLiteral("Gym"), Outcome::Accepted,
         QStringLiteral("Gym")},
        {"event emptied", K::TypeNewEvent, QString(), Outcome::ErrorLine},
        {"event of 129 characters", K::TypeNewEvent, tooLong, Outcome::Box, {},
         QStringLiteral("Unable to create this event."), "Dialog_WordLong"},
        {"event renamed", K::TypeRenameEvent, QStringLiteral("Summer"), Outcome::Accepted, QStringLiteral("Summer")},
        {"event renamed to 129 characters", K::TypeRenameEvent, tooLong, Outcome::Box, {},
         QStringLiteral("Unable to rename this event."), "Dialog_WordLong"},
        {"event renamed to dot", K::TypeRenameEvent, QStringLiteral("."), Outcome::ErrorLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PCNewAlbumWindowController controller(QLatin1String(windowKey), c.kind, QStringLiteral("Preset"));
        const size_t boxesBefore = boxes().size();
        int openDuringRun = -1;
        bool stayedOpen = false;
        presenter->answerWindow(QLatin1String(windowKey), [&](QDialog& window) {
            openDuringRun = QVBaseWindowController::openModalWindowCount();
            int finished = 0;
            QObject::connect(&window, &QDialog::finished, [&] { ++finished; });
            controller.inputField()->setText(c.typed);
            if (c.pressReturn)
                QTest::keyClick(controller.inputField(), Qt::Key_Return);
            else
                QTest::mouseClick(controller.okButn(), Qt::LeftButton);
            if (c.outcome == Outcome::Accepted)
                return window.result();
            stayedOpen = finished == 0 && controller.inputField()->text() == c.typed;
            EXPECT_EQ(controller.errorField()->isHidden(), c.outcome != Outcome::ErrorLine);
            if (c.outcome == Outcome::ErrorLine) {
                EXPECT_EQ(controller.errorField()->text(), text("Input_Name"));
            }
            QTest::mouseClick(controller.cancelButn(), Qt::LeftButton);
            return window.result();
        });
        const QString answer = controller.runModal();
        EXPECT_EQ(openDuringRun, 1);
        EXPECT_EQ(QVBaseWindowController::openModalWindowCount(), 0);
        const auto shown = boxes();
        if (c.outcome == Outcome::Accepted) {
            EXPECT_EQ(answer, c.accepted);
            EXPECT_EQ(shown.size(), boxesBefore);
            continue;
        }
        EXPECT_TRUE(stayedOpen);
        EXPECT_TRUE(answer.isNull()); // Cancel afterwards
        if (c.outcome == Outcome::Box) {
            ASSERT_EQ(shown.size(), boxesBefore + 1);
            EXPECT_EQ(shown.back().title, c.boxTitle);
            EXPECT_EQ(shown.back().text, text(c.boxText));
        } else {
            EXPECT_EQ(shown.size(), boxesBefore);
        }
    }
}

TEST_F(classicSettingsNewAlbumWindow, eachKindProposesANameUnderItsTitle)
{
    const QString firstProposal = text("New_playlist_index").replace(QLatin1String("%d"), QStringLiteral("1"));
    PCMediaDatabase::sharedPCMediaDatabase()->insertIntoPlaylist({}, firstProposal, PCMediaDatabase::defaultRootID, 0);
    using K = PCNewAlbumWindowController;
    struct Case
    {
        qint64 kind;
        const char* titleKey;
        QString proposal;
        QString albumPath;
    };
    const Case cases[] = {
        {K::TypeLibraryAlbum, "GALLERY_NEW_ALBUM", text("Gallery_ALBUM"), albumRoot},
        {K::TypeLibraryPlaylist, "Music_NewPlayList",
         text("New_playlist_index").replace(QLatin1String("%d"), QStringLiteral("2")), {}},
        {K::TypeNewEvent, "New_event", QStringLiteral("Preset"), {}},
        {K::TypeRenameEvent, "Rename_event", QStringLiteral("Preset"), {}},
        // No usable phone: the phone kinds say so and propose nothing.
        {K::TypePhonePlaylist, "Music_NewPlayList", QString(), {}},
        {K::TypePhoneAlbum, "GALLERY_NEW_ALBUM", QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        PCNewAlbumWindowController controller(QLatin1String(windowKey), c.kind, QStringLiteral("Preset"));
        controller.window();
        EXPECT_EQ(controller.titleField()->text(), text(c.titleKey));
        EXPECT_EQ(controller.titleField()->palette().color(QPalette::WindowText), QColor(Qt::black));
        EXPECT_EQ(controller.nameField()->text(), text("NAME"));
        EXPECT_EQ(controller.inputField()->text(), c.proposal);
        EXPECT_EQ(controller.albumPath(), c.albumPath);
        EXPECT_TRUE(controller.errorField()->isHidden());
        EXPECT_EQ(controller.okButn()->attributedTitle().text, text("OK"));
        EXPECT_EQ(controller.cancelButn()->attributedTitle().text, text("Cancel"));
    }
    const auto requests = presenter->requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const auto& request) { return request.text == text("DEVICE_CONNECTING_WARN"); }),
              2);
}

TEST_F(classicSettingsNewAlbumWindow, cancelAnswersNothingAndTheErrorLineShowsInTheWindow)
{
    PCNewAlbumWindowController controller(QLatin1String(windowKey), PCNewAlbumWindowController::TypeNewEvent,
                                          QStringLiteral("Holiday"));
    QImage before;
    QImage after;
    QRect errorRect;
    presenter->answerWindow(QLatin1String(windowKey), [&](QDialog& window) {
        before = window.grab().toImage();
        controller.inputField()->clear();
        QTest::keyClick(controller.inputField(), Qt::Key_Return);
        errorRect = controller.errorField()->geometry();
        after = window.grab().toImage();
        QTest::mouseClick(controller.cancelButn(), Qt::LeftButton);
        return window.result();
    });
    EXPECT_TRUE(controller.runModal().isNull());
    keepScreenshot(after, QStringLiteral("classic_new_name_window.png"));
    ASSERT_FALSE(errorRect.isEmpty());
    // The error line is drawn in black where nothing was drawn before.
    EXPECT_EQ(darkPixels(before, errorRect), 0);
    EXPECT_GT(darkPixels(after, errorRect), 10);
    // Escape in the field neither closes nor answers.
    presenter->answerWindow(QLatin1String(windowKey), [&](QDialog& window) {
        int finished = 0;
        QObject::connect(&window, &QDialog::finished, [&] { ++finished; });
        QTest::keyClick(controller.inputField(), Qt::Key_Escape);
        EXPECT_EQ(finished, 0);
        controller.inputField()->setText(QStringLiteral("Holiday 2"));
        QTest::mouseClick(controller.okButn(), Qt::LeftButton);
        return window.result();
    });
    EXPECT_EQ(controller.runModal(), QStringLiteral("Holiday 2"));

    // A run the presenter ends by itself (as at quit) answers nothing and
    // gives the modal count back.
    presenter->answerWindow(QLatin1String(windowKey), [&](QDialog&) {
        controller.inputField()->setText(QStringLiteral("Never pressed"));
        return 0;
    });
    EXPECT_TRUE(controller.runModal().isNull());
    EXPECT_EQ(QVBaseWindowController::openModalWindowCount(), 0);
}
