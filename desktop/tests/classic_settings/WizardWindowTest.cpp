// The older tree's getting-started wizard offscreen, run through the
// scripted presenter: its options, the code each way out answers, the help
// page, the modal count while it runs, and what it leaves in
// "PC_SETTINGS_SHOWWIZARD".
#include "ClassicSettingsTestSupport.h"

#include "NSImage_Utility.h"
#include "OBLScriptedPresenter.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "PCSettings.h"
#include "PCSplashWindowController.h"
#include "PCWizardOptionModel.h"
#include "PCWizardWindowController.h"
#include "QVBaseWindowController.h"

#include <QTest>

using namespace classicsettings;

namespace {

const QString helpAddress = QStringLiteral("https://help.example.org/orbilo/start");

bool storedShowWizard()
{
    return OBLUserDefaults::objectForKey(QStringLiteral("PC_SETTINGS_SHOWWIZARD")).toBool();
}

void clickOption(PCWizardWindowController& wizard, int row)
{
    QListView* list = wizard.optionCollectionView();
    const QRect item = list->visualRect(wizard.options()->index(row));
    ASSERT_FALSE(item.isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
}

void clickCheck(PCWizardWindowController& wizard)
{
    QTest::mouseClick(wizard.dontshowAgainCheck(), Qt::LeftButton, {}, QPoint(6, 8));
}

} // namespace

class classicSettingsWizardWindow : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        PCSettings::setShowWizard(true);
    }

    QStringList openedUrls() const
    {
        QStringList opened;
        for (const auto& request : presenter->requests()) {
            if (request.kind == OBLScriptedPresenter::Request::Kind::Url)
                opened << request.key;
        }
        return opened;
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
};

TEST_F(classicSettingsWizardWindow, offersItsThreeOptionsUnderTheHeadingWithTheBoxUnticked)
{
    PCWizardWindowController wizard;
    wizard.window();
    EXPECT_EQ(wizard.gettingStartLabel()->text(), text("GettingStart"));
    EXPECT_EQ(wizard.gettingStartLabel()->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(wizard.cancelButn()->attributedTitle().text, text("Cancel"));
    EXPECT_EQ(wizard.dontshowAgainCheck()->attributedTitle().text, text("GETSTARTSHOW"));
    EXPECT_EQ(wizard.dontshowAgainCheck()->state(), 0);
    struct Row
    {
        const char* image;
        const char* title;
        QString descriptor;
    };
    const Row rows[] = {
        {"icon_wizard_discover", "GetStart_Autodiscover", text("GetStart_Autodiscoverdes")},
        {"icon_wizard_mediaFolders", "GetStart_Manually", text("GetStart_Manuallydes")},
        {"icon_wizard_help", "GetStart_Help",
         text("GetStart_Helpdes").replace(QLatin1String("%@"), QStringLiteral("Orbilo"))},
    };
    PCWizardOptionModel* options = wizard.options();
    ASSERT_EQ(options->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(options->option(row).optionTitle(), text(rows[row].title));
        EXPECT_EQ(options->option(row).optionDescriptor(), rows[row].descriptor);
        EXPECT_FALSE(options->option(row).optionImage().isNull());
        EXPECT_EQ(options->option(row).optionImage(), resourceImageNamed(QLatin1String(rows[row].image)));
    }
    EXPECT_TRUE(options->option(2).optionDescriptor().contains(QStringLiteral("Orbilo")));
    EXPECT_FALSE(wizard.optionArrayController()->hasSelection()); // inserting selects nothing

    QDialog* window = wizard.window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QListView* list = wizard.optionCollectionView();
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(list->visualRect(options->index(row)).size(),
                  QSize(PCWizardWindowController::itemWidth, PCWizardWindowController::itemHeight));
    const QImage shot = window->grab().toImage();
    keepScreenshot(shot, QStringLiteral("classic_wizard_window.png"));
    // White under the items, their titles drawn in black.
    const QRect first = list->visualRect(options->index(0)).translated(list->viewport()->mapTo(window, QPoint()));
    EXPECT_EQ(shot.pixelColor(first.topRight() + QPoint(-4, 4)), QColor(Qt::white));
    EXPECT_GT(darkPixels(shot, first), 20);
    // The folders option shows its yellow folder at the left of its item.
    const QRect second = list->visualRect(options->index(1)).translated(list->viewport()->mapTo(window, QPoint()));
    int yellow = 0;
    for (int y = second.top(); y <= second.bottom(); ++y) {
        for (int x = second.left(); x < second.left() + 70; ++x)
            yellow += near(shot.pixelColor(x, y), QColor(250, 200, 70)) ? 1 : 0;
    }
    EXPECT_GT(yellow, 100);
    window->hide();
}

TEST_F(classicSettingsWizardWindow, everyWayOutAnswersItsCodeAndSwitchesTheWizardOff)
{
    struct Case
    {
        const char* name;
        int option; // -1: the Cancel button
        bool helpSet;
        int code;
        QStringList urls;
    };
    const Case cases[] = {
        {"discover", 0, true, PCWizardWindowController::ResultAutodiscover, {}},
        {"folders", 1, true, PCWizardWindowController::ResultManually, {}},
        {"help", 2, true, PCWizardWindowController::ResultHelp, {helpAddress}},
        {"help without a page", 2, false, PCWizardWindowController::ResultHelp, {}},
        {"cancel", -1, true, PCWizardWindowController::ResultCancelled, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PCSettings::setShowWizard(true);
        if (c.helpSet)
            OBLUserDefaults::setObject(QLatin1String(PCSplashWindowController::helpPageKey), helpAddress);
        else
            OBLUserDefaults::removeObject(QLatin1String(PCSplashWindowController::helpPageKey));
        const QStringList urlsBefore = openedUrls();
        PCWizardWindowController wizard;
        int openDuringRun = -1;
        presenter->answerWindow(QLatin1String(PCWizardWindowController::windowKey), [&](QDialog& window) {
            openDuringRun = QVBaseWindowController::openModalWindowCount();
            window.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
            if (c.option < 0)
                QTest::mouseClick(wizard.cancelButn(), Qt::LeftButton);
            else
                clickOption(wizard, c.option);
            return window.result();
        });
        EXPECT_EQ(wizard.runWizardWindow(), c.code);
        EXPECT_EQ(openDuringRun, 1);
        EXPECT_EQ(QVBaseWindowController::openModalWindowCount(), 0);
        EXPECT_FALSE(PCSettings::isShowWizard());
        EXPECT_FALSE(storedShowWizard());
        EXPECT_TRUE(OBLUserDefaults::contains(QStringLiteral("PC_SETTINGS_SHOWWIZARD")));
        EXPECT_EQ(openedUrls().mid(urlsBefore.size()), c.urls);
    }
}

TEST_F(classicSettingsWizardWindow, theBoxWritesItsStateButEndingWritesNoAndItStartsUntickedAgain)
{
    PCWizardWindowController wizard;
    QList<bool> written;
    presenter->answerWindow(QLatin1String(PCWizardWindowController::windowKey), [&](QDialog& window) {
        EXPECT_EQ(wizard.dontshowAgainCheck()->state(), 0);
        clickCheck(wizard);
        EXPECT_EQ(wizard.dontshowAgainCheck()->state(), 1);
        written << PCSettings::isShowWizard();
        clickCheck(wizard);
        written << PCSettings::isShowWizard();
        clickCheck(wizard); // ticked once more: the next window starts unticked all the same
        QTest::mouseClick(wizard.cancelButn(), Qt::LeftButton);
        return window.result();
    });
    EXPECT_EQ(wizard.runWizardWindow(), PCWizardWindowController::ResultCancelled);
    EXPECT_EQ(written, (QList<bool>{false, true}));
    EXPECT_FALSE(storedShowWizard());

    // The presenter ends the next run by itself (as at quit): the wizard is
    // still switched off and the count comes back.
    PCSettings::setShowWizard(true);
    int stateOnLoad = -1;
    presenter->answerWindow(QLatin1String(PCWizardWindowController::windowKey), [&](QDialog&) {
        stateOnLoad = wizard.dontshowAgainCheck()->state();
        return PCWizardWindowController::ResultCancelled;
    });
    EXPECT_EQ(wizard.runWizardWindow(), PCWizardWindowController::ResultCancelled);
    EXPECT_EQ(stateOnLoad, 0);
    EXPECT_FALSE(PCSettings::isShowWizard());
    EXPECT_EQ(QVBaseWindowController::openModalWindowCount(), 0);
}
