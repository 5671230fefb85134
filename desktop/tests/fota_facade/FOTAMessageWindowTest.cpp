// The firmware side's question window through the scripted presenter: the
// buttons its style bits show and their titles, the answers of its two
// buttons and of closeMessage, and the count of open modal windows while it
// runs.
#include "OBLScriptedPresenter.h"
#include "PCCommonButton.h"
#include "PCFOTAMessageWindowController.h"
#include "QVBaseWindowController.h"

#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

const QString windowKey = QStringLiteral("PCFOTAMessageWindowController");

class FOTAMessageWindowTest : public testing::Test
{
protected:
    void SetUp() override { presenter = OBLScriptedPresenter::install(); }

    std::shared_ptr<OBLScriptedPresenter> presenter;
};

TEST_F(FOTAMessageWindowTest, theStyleChoosesTheButtons)
{
    struct Case
    {
        qint64 style;
        const char* first; // null: hidden
        const char* second;
    };
    const Case cases[] = {
        {1, "OK", nullptr},  {2, nullptr, "Cancel"}, {3, "OK", "Cancel"}, {4, "Yes", nullptr},
        {8, nullptr, "No"},  {12, "Yes", "No"},      {5, "OK", nullptr},  {0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        PCFOTAMessageWindowController window(QStringLiteral("Firmware"), c.style, QStringLiteral("Go on?"));
        bool seen = false;
        presenter->answerWindow(windowKey, [&](QDialog&) {
            seen = true;
            EXPECT_EQ(window.messageTitleField()->text(), "Firmware");
            EXPECT_EQ(window.messageField()->text(), "Go on?");
            EXPECT_EQ(!window.okButn()->isHidden(), c.first != nullptr) << c.style;
            EXPECT_EQ(!window.cancelButn()->isHidden(), c.second != nullptr) << c.style;
            if (c.first) {
                EXPECT_EQ(window.okButn()->text(), QString::fromLatin1(c.first)) << c.style;
            }
            if (c.second) {
                EXPECT_EQ(window.cancelButn()->text(), QString::fromLatin1(c.second)) << c.style;
            }
            return 0;
        });
        EXPECT_EQ(window.runModal(), 0);
        EXPECT_TRUE(seen) << c.style;
    }
}

TEST_F(FOTAMessageWindowTest, eachWayOutAnswersAndLowersTheModalCount)
{
    const int before = QVBaseWindowController::openModalWindowCount();
    struct Way
    {
        const char* name;
        std::function<void(QDialog&)> leave;
        qint64 result;
    };
    const Way ways[] = {
        {"ok", [](QDialog& shown) { shown.findChild<PCCommonButton*>(QStringLiteral("okButn"))->click(); }, 1},
        {"cancel", [](QDialog& shown) { shown.findChild<PCCommonButton*>(QStringLiteral("cancelButn"))->click(); },
         0},
        {"closeMessage", [](QDialog&) { PCFOTAMessageWindowController::closeMessage(); }, 0},
        {"closed otherwise", [](QDialog& shown) { shown.reject(); }, 0},
    };
    for (const Way& way : ways) {
        int countWhileShown = -1;
        presenter->answerWindow(windowKey, [&](QDialog& shown) {
            countWhileShown = QVBaseWindowController::openModalWindowCount();
            way.leave(shown);
            return shown.result();
        });
        EXPECT_EQ(showFOTAMessage(QStringLiteral("Firmware"), 3, QStringLiteral("Go on?")), way.result) << way.name;
        EXPECT_EQ(countWhileShown, before + 1) << way.name;
        EXPECT_EQ(QVBaseWindowController::openModalWindowCount(), before) << way.name;
    }
    // With no window shown closeMessage does nothing.
    PCFOTAMessageWindowController::closeMessage();
}

} // namespace
