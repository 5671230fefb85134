// The presenter: the scripted one answers from any thread without a modal
// loop, the real one closes on a click (offscreen), delayed calls follow the
// clock, and quit answers with the cancel result.
#include "OBLDialogPresenter.h"
#include "OBLMainThread.h"
#include "OBLManualClock.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace {

OBLPresenter::MessageBox syncFailedBox()
{
    return {QStringLiteral("Unabletosync"), QStringLiteral("Unable to sync"), QStringLiteral("SYNC_FAILED"),
            {{QStringLiteral("OK"), 1}, {QStringLiteral("Keep"), 16}, {QStringLiteral("Cancel"), 0}}, 1, 0, {}};
}

// Calls probe on the main thread every few milliseconds until it returns true.
void pollWhileModal(QTimer& timer, const std::function<bool()>& probe)
{
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&timer, probe] {
        if (probe())
            timer.stop();
    });
    timer.start();
}

} // namespace

TEST(platformOBLPresenter, scriptedBoxAskedFromAWorkerWhileTheMainLoopRunsOn)
{
    auto presenter = OBLScriptedPresenter::install();
    presenter->answer(QStringLiteral("Unabletosync"), 16);
    presenter->answer(QStringLiteral("DEVICE_SYNING_TITLE"), 1);

    QEventLoop loop;
    QTimer ticker;
    std::atomic<int> ticks{0};
    bool modalSeen = false;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        modalSeen = modalSeen || QApplication::activeModalWidget() != nullptr;
        ++ticks;
    });
    ticker.start(1);

    std::atomic<int> first{-1};
    std::atomic<int> second{-1};
    std::thread worker([&] {
        first = OBLPresenter::shared()->showMessageBox(syncFailedBox());
        // The main loop went on between the two questions.
        const int seen = ticks.load();
        while (ticks.load() < seen + 2)
            std::this_thread::sleep_for(1ms);
        second = OBLPresenter::shared()->showMessageBox(
            {QStringLiteral("DEVICE_SYNING_TITLE"), QStringLiteral("Busy"), QStringLiteral("DEVICE_IS_BUSING"), {}, 1, 1, {}});
        OBLMainThread::async([&] { loop.quit(); });
    });
    loop.exec();
    worker.join();

    EXPECT_EQ(first.load(), 16);
    EXPECT_EQ(second.load(), 1);
    EXPECT_GE(ticks.load(), 2);
    EXPECT_FALSE(modalSeen);
    const auto requests = presenter->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].key, QStringLiteral("Unabletosync"));
    EXPECT_EQ(requests[0].title, QStringLiteral("Unable to sync"));
    EXPECT_EQ(requests[0].text, QStringLiteral("SYNC_FAILED"));
    EXPECT_EQ(requests[1].key, QStringLiteral("DEVICE_SYNING_TITLE"));
}

namespace {
std::shared_ptr<OBLScriptedPresenter> unscripted; // EXPECT_NONFATAL_FAILURE sees no locals
int unscriptedAnswer = -1;
QStringList unscriptedChosen;
} // namespace

TEST(platformOBLPresenter, unscriptedKeyFailsTheTestAndGetsTheDefault)
{
    unscripted = OBLScriptedPresenter::install();
    EXPECT_NONFATAL_FAILURE(unscriptedAnswer = unscripted->showMessageBox(syncFailedBox()),
                            "unscripted message box \"Unabletosync\"");
    EXPECT_EQ(unscriptedAnswer, 1);
    EXPECT_NONFATAL_FAILURE(unscriptedChosen = unscripted->runPanel({QStringLiteral("importFolder"), {},
                                                                     OBLPresenter::PanelMode::OpenFolder, {}, {}, {}}),
                            "unscripted panel \"importFolder\"");
    EXPECT_TRUE(unscriptedChosen.isEmpty());
    unscripted->answerPanel(QStringLiteral("importFolder"), {QStringLiteral("/music")});
    EXPECT_EQ(unscripted->runPanel({QStringLiteral("importFolder"), {}, OBLPresenter::PanelMode::OpenFolder, {}, {}, {}}),
              QStringList{QStringLiteral("/music")});
    unscripted.reset();
}

TEST(platformOBLPresenter, realBoxOffscreenClosesOnASyntheticClick)
{
    OBLSingleton<OBLPresenter>::replace(std::make_shared<OBLDialogPresenter>());
    QString shownKey;
    QTimer clicker;
    pollWhileModal(clicker, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return false;
        shownKey = box->objectName();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == QStringLiteral("Keep"))
                QTest::mouseClick(button, Qt::LeftButton);
        }
        return true;
    });
    EXPECT_EQ(OBLPresenter::shared()->showMessageBox(syncFailedBox()), 16);
    EXPECT_EQ(shownKey, QStringLiteral("Unabletosync"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(platformOBLPresenter, realFolderPanelAcceptedGivesItsFolder)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the file dialog's file-information thread hands data over inside Qt, which is not built with "
                    "the thread sanitizer: its reports would be about Qt alone";
#endif
    OBLSingleton<OBLPresenter>::replace(std::make_shared<OBLDialogPresenter>());
    QTemporaryDir folder;
    QTimer accepter;
    pollWhileModal(accepter, [&] {
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (panel)
            static_cast<QDialog*>(panel)->accept(); // as the Open button does
        return panel != nullptr;
    });
    const QStringList chosen = OBLPresenter::shared()->runPanel(
        {QStringLiteral("importFolder"), QStringLiteral("Choose"), OBLPresenter::PanelMode::OpenFolder, folder.path(), {}, {}});
    EXPECT_EQ(chosen, QStringList{folder.path()});
}

// The list of a real panel tells each file's kind by its name: the first
// bytes of every file in the folder are not read on the window's thread.
TEST(platformOBLPresenter, aRealPanelTellsAFilesKindByItsName)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the file dialog's file-information thread hands data over inside Qt, which is not built with "
                    "the thread sanitizer: its reports would be about Qt alone";
#endif
    OBLSingleton<OBLPresenter>::replace(std::make_shared<OBLDialogPresenter>());
    QTemporaryDir folder;
    // A picture's bytes under names that say otherwise, or nothing.
    const QByteArray pngHead("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const QString unnamed = folder.filePath(QStringLiteral("scan"));
    const QString named = folder.filePath(QStringLiteral("notes.txt"));
    for (const QString& path : {unnamed, named}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pngHead);
    }
    const QMimeDatabase kinds;
    const QString picture = kinds.mimeTypeForName(QStringLiteral("image/png")).comment();
    ASSERT_EQ(kinds.mimeTypeForFile(unnamed).comment(), picture) << "Qt tells by the bytes when asked to";
    QString unnamedKind;
    QString namedKind;
    QTimer accepter;
    pollWhileModal(accepter, [&] {
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!panel)
            return false;
        unnamedKind = panel->iconProvider()->type(QFileInfo(unnamed));
        namedKind = panel->iconProvider()->type(QFileInfo(named));
        panel->reject();
        return true;
    });
    (void)OBLPresenter::shared()->runPanel(
        {QStringLiteral("openNotes"), QStringLiteral("Open"), OBLPresenter::PanelMode::OpenFile, folder.path(), {}, {}});
    EXPECT_NE(unnamedKind, picture);
    EXPECT_FALSE(unnamedKind.isEmpty());
    EXPECT_EQ(namedKind, kinds.mimeTypeForName(QStringLiteral("text/plain")).comment());
}

// Where each real panel opens: the folder its caller names, else where the
// last panel of its key was left, else the home folder, never the folder the
// program was started in.
TEST(platformOBLPresenter, realPanelsOpenInTheirFolderTheirLastPlaceOrTheHome)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the file dialog's file-information thread hands data over inside Qt, which is not built with "
                    "the thread sanitizer: its reports would be about Qt alone";
#endif
    OBLTemporaryHome home;
    const QString chosen = home.path() + QStringLiteral("/Chosen");
    const QString named = home.path() + QStringLiteral("/Named");
    ASSERT_TRUE(QDir().mkpath(chosen));
    ASSERT_TRUE(QDir().mkpath(named));
    // The working folder is none of them, as when the program starts from a
    // terminal somewhere else.
    ASSERT_NE(QDir::current().canonicalPath(), QDir(home.path()).canonicalPath());
    OBLSingleton<OBLPresenter>::replace(std::make_shared<OBLDialogPresenter>());

    const struct
    {
        const char* what;
        const char* key;
        OBLPresenter::PanelMode mode;
        QString directory;
        QString opensIn;
        QString leftIn; // the user goes there and accepts; empty: cancels
    } cases[] = {
        {"a folder panel without a folder", "importFolder", OBLPresenter::PanelMode::OpenFolder, {}, home.path(), chosen},
        {"the same panel again", "importFolder", OBLPresenter::PanelMode::OpenFolder, {}, chosen, {}},
        {"a save panel of another key", "exportFile", OBLPresenter::PanelMode::Save, {}, home.path(), {}},
        {"a panel given a relative folder", "openFile", OBLPresenter::PanelMode::OpenFile,
         QStringLiteral("Relative/Folder"), home.path(), {}},
        {"a panel given a folder that has gone", "openFile", OBLPresenter::PanelMode::OpenFile,
         home.path() + QStringLiteral("/Gone/Away"), home.path(), {}},
        {"a panel given its folder", "importFolder", OBLPresenter::PanelMode::OpenFolder, named, named, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        QString openedIn;
        QTimer answerer;
        pollWhileModal(answerer, [&] {
            auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!panel)
                return false;
            openedIn = panel->directory().canonicalPath();
            if (test.leftIn.isEmpty()) {
                panel->reject();
            } else {
                panel->setDirectory(test.leftIn);
                static_cast<QDialog*>(panel)->accept();
            }
            return true;
        });
        OBLPresenter::shared()->runPanel({QString::fromLatin1(test.key), QStringLiteral("Choose"), test.mode,
                                          test.directory, {}, QStringLiteral("export.txt")});
        EXPECT_EQ(openedIn, QDir(test.opensIn).canonicalPath());
    }
}

TEST(platformOBLPresenter, delayedCallRunsAsTheManualClockPassesIt)
{
    auto clock = std::make_shared<OBLManualClock>();
    OBLSingleton<OBLClock>::replace(clock);
    auto presenter = OBLPresenter::shared();
    std::vector<QString> ran;
    presenter->performAfterDelay(10ms, [&] {
        EXPECT_TRUE(OBLMainThread::isMainThread());
        ran.push_back(QStringLiteral("later"));
    });
    const auto cancelled = presenter->performAfterDelay(5ms, [&] { ran.push_back(QStringLiteral("cancelled")); });
    auto context = std::make_unique<QObject>();
    presenter->performAfterDelay(5ms, [&] { ran.push_back(QStringLiteral("context gone")); }, context.get());
    presenter->cancelDelayedCall(cancelled);
    context.reset();

    clock->advance(9ms);
    QApplication::processEvents();
    EXPECT_TRUE(ran.empty());
    clock->advance(1ms);
    EXPECT_EQ(ran, std::vector<QString>{QStringLiteral("later")});
}

TEST(platformOBLPresenter, afterQuitBeginsEveryRequestGetsItsCancelResult)
{
    for (const bool real : {false, true}) {
        std::shared_ptr<OBLPresenter> presenter;
        if (real) {
            presenter = std::make_shared<OBLDialogPresenter>();
        } else {
            auto scripted = OBLScriptedPresenter::install();
            scripted->answer(QStringLiteral("Unabletosync"), 1);
            presenter = scripted;
        }
        OBLMainThread::beginQuit();
        EXPECT_EQ(presenter->showMessageBox(syncFailedBox()), 0);
        EXPECT_EQ(presenter->runModalWindow(QStringLiteral("window"), [] { return std::make_unique<QDialog>(); }, -1), -1);
        EXPECT_TRUE(presenter->runPanel({QStringLiteral("importFolder"), {}, OBLPresenter::PanelMode::OpenFolder, {}, {}, {}})
                        .isEmpty());
        OBLMainThread::resetAfterQuit();
    }
}
