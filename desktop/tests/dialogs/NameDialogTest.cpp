// The name dialog (offscreen, a real library in a temporary home): what it
// accepts, what keeps it open (the error line or a box), Return and Escape,
// Cancel, and the queued library import it cancels on accepting.
#include "DialogTestSupport.h"

#include "HubrixConstants.h"
#include "OBLLocalization.h"
#include "OBLTaskQueue.h"
#include "OBLTestGate.h"
#include "PCMediaDatabase.h"
#include "QVNewNameViewController.h"
#include "QVOBLTask.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace dialogtest;

namespace {

QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QString());
}

// An import that stays queued (running, behind its gate) until the case ends.
class GatedImportTask : public QVOBLTask
{
public:
    GatedImportTask() : QVOBLTask(TaskTypeImport) {}
    OBLTestGate gate;

protected:
    void main() override { gate.pass(); }
};

} // namespace

class dialogsNameDialog : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        albumRoot = HubrixConstants::galleryAlbumPath();
        QDir().mkpath(albumRoot);
    }
    void TearDown() override
    {
        if (importTask) {
            importTask->gate.open();
            waitFor([] { return OBLTaskQueue::sharedOBLTaskQueue()->operations().empty(); });
        }
        DialogTest::TearDown();
    }

    std::shared_ptr<GatedImportTask> importTask;
    QString albumRoot;
};

TEST_F(dialogsNameDialog, aNewLibraryAlbumNameIsAcceptedOrTheDialogSaysWhy)
{
    enum class Outcome { Accepted, ErrorLine, Box };
    struct Case
    {
        const char* name;
        QString typed;
        Outcome outcome;
        QString acceptedPath; // Accepted
        QString boxKey;       // Box
        bool pressReturn = false;
    };
    const QString sixty(60, u'a');
    const QString taken = QStringLiteral("Old"); // a folder that is an album
    QDir().mkpath(QDir(albumRoot).filePath(taken));
    PCMediaDatabase::sharedPCMediaDatabase()->createPhotoAlbum(taken, QStringLiteral("OLD-ID"), 0,
                                                               QDir(albumRoot).filePath(taken));
    const Case cases[] = {
        {"sixty characters", sixty, Outcome::Accepted, QDir(albumRoot).filePath(sixty), {}},
        {"spaces around do not count", QStringLiteral("  Trip\t"), Outcome::Accepted,
         QDir(albumRoot).filePath(QStringLiteral("Trip")), {}},
        {"Return acts as OK", QStringLiteral("Road"), Outcome::Accepted, QDir(albumRoot).filePath(QStringLiteral("Road")),
         {}, true},
        {"sixty-one characters", QString(61, u'a'), Outcome::Box, {}, QStringLiteral("Dialog_WordLong")},
        {"taken", taken, Outcome::Box, {}, QStringLiteral("IDS_MediaAlbumSameName")},
        {"spaces only", QStringLiteral("   "), Outcome::ErrorLine, {}, {}},
        {"a slash", QStringLiteral("a/b"), Outcome::ErrorLine, {}, {}},
        {"a NUL", QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), Outcome::ErrorLine, {}, {}},
        {"dot", QStringLiteral("."), Outcome::ErrorLine, {}, {}},
        {"dot dot", QStringLiteral(".."), Outcome::ErrorLine, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dialog = OBLViewController::make<QVNewNameViewController>(QVNewNameViewController::TypeLibraryAlbum,
                                                                              QString(), QStringLiteral("name key"));
        Caller& caller = ask([dialog] { return dialog->runModal(dialog, QString()); });
        const auto press = [&] {
            later([&] {
                if (c.pressReturn)
                    QTest::keyClick(dialog->inputField(), Qt::Key_Return);
                else
                    QTest::mouseClick(dialog->okButn(), Qt::LeftButton);
            });
        };
        const auto closed = [&] { return caller.done(); };
        std::vector<Stages::Stage> stages = {
            {"shown", [&] { return windows().size() == 1 && isModal(dialogAt(0)); },
             [&] {
                 // The proposal is a free album folder's name, selected.
                 EXPECT_EQ(dialog->inputField()->text(), text("New_Album_Index").replace(QLatin1String("%d"), QLatin1String("1")));
                 dialog->inputField()->setText(c.typed);
                 press();
             }},
        };
        switch (c.outcome) {
        case Outcome::Accepted:
            stages.push_back({"accepted", closed, [&] {
                                  EXPECT_EQ(caller.result(), 1);
                                  EXPECT_FALSE(dialog->hasError());
                                  EXPECT_EQ(dialog->inputName(), c.acceptedPath);
                              }});
            break;
        case Outcome::ErrorLine:
            stages.push_back({"error line", [&] { return !dialog->errorField()->isHidden(); }, [&] {
                                  EXPECT_EQ(dialog->errorField()->text(), text("Input_Name"));
                                  EXPECT_TRUE(dialog->hasError());
                                  EXPECT_FALSE(caller.done());
                                  later([&] { QTest::mouseClick(dialog->cancelButn(), Qt::LeftButton); });
                              }});
            break;
        case Outcome::Box:
            stages.push_back({"box", [&] { return windows().size() == 2 && isModal(dialogAt(1)); }, [&] {
                                  EXPECT_EQ(dialogAt(1)->presenterKey(), c.boxKey);
                                  EXPECT_TRUE(dialog->hasError());
                                  EXPECT_TRUE(isShownDisabled(dialog));
                                  QTest::mouseClick(boxAt(1)->okButn(), Qt::LeftButton);
                              }});
            stages.push_back({"box closed", [&] { return windows().size() == 1 && windowOf(dialog); }, [&] {
                                  EXPECT_FALSE(caller.done());
                                  // Open, and modal again 0.01 s later.
                                  clock->advance(std::chrono::milliseconds(10));
                                  EXPECT_TRUE(isModal(dialog));
                                  later([&] { QTest::mouseClick(dialog->cancelButn(), Qt::LeftButton); });
                              }});
            break;
        }
        if (c.outcome != Outcome::Accepted) {
            // Cancel: no name and 0.
            stages.push_back({"cancelled", closed, [&] {
                                  EXPECT_EQ(caller.result(), 0);
                                  EXPECT_TRUE(dialog->inputName().isEmpty());
                              }});
        }
        Stages run(std::move(stages));
        ASSERT_TRUE(waitFor([&] { return run.finished(); })) << run.waitingFor();
        caller.join();
        EXPECT_FALSE(delegate->hasOpenWindow());
    }
}

TEST_F(dialogsNameDialog, escapeDoesNothingAndAcceptingCancelsAQueuedImport)
{
    importTask = std::make_shared<GatedImportTask>();
    OBLTaskQueue::sharedOBLTaskQueue()->addOperation(importTask);
    importTask->gate.waitEntered();
    const auto dialog = OBLViewController::make<QVNewNameViewController>(QVNewNameViewController::TypeLibraryPlaylist,
                                                                          QString(), QStringLiteral("playlist key"));
    Caller& caller = ask([dialog] { return dialog->runModal(dialog, QString()); });
    ASSERT_TRUE(waitFor([&] { return windows().size() == 1 && isModal(dialogAt(0)); }));
    QTest::keyClick(dialog->inputField(), Qt::Key_Escape);
    EXPECT_TRUE(windowOf(dialog));
    EXPECT_EQ(windows().size(), 1u);
    EXPECT_FALSE(importTask->isCancelled());

    dialog->inputField()->setText(QStringLiteral("Road trip"));
    QTest::mouseClick(dialog->okButn(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return caller.done(); }));
    EXPECT_EQ(caller.result(), 1);
    EXPECT_EQ(dialog->inputName(), QStringLiteral("Road trip"));
    EXPECT_TRUE(dialog->isTaskImportRun());
    EXPECT_TRUE(importTask->isCancelled());
}
