// The import-option and import-playlist windows, offscreen, run through the
// scripted presenter.
#include "OBLLocalization.h"
#include "OBLScriptedPresenter.h"
#include "OBLTemporaryHome.h"
#include "PCImportOptionWindowController.h"
#include "PCImportPlaylistWindowController.h"
#include "PCPlaylistNode.h"
#include "QVBaseWindowController.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

namespace {

PCPlaylistNodes threeNodes()
{
    PCPlaylistNodes nodes;
    for (const char* name : {"Road", "Gym", "Sleep"}) {
        auto node = std::make_shared<PCPlaylistNode>();
        node->setPlaylistName(QLatin1String(name));
        node->setPlaylistSource(QStringLiteral("iTunes"));
        nodes.append(node);
    }
    return nodes;
}

} // namespace

class libraryOpsImportWindows : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        m_presenter = OBLScriptedPresenter::install();
    }
    std::shared_ptr<OBLScriptedPresenter> m_presenter;
};

TEST_F(libraryOpsImportWindows, optionWindowTiesItsBoxesToOK)
{
    for (bool gallery : {false, true}) {
        PCImportOptionWindowController controller(gallery);
        int openDuringRun = -1;
        m_presenter->answerWindow(QLatin1String(PCImportOptionWindowController::presenterKey), [&](QDialog& window) {
            openDuringRun = QVBaseWindowController::openModalWindowCount();
            EXPECT_EQ(controller.sourceBox()->text(),
                      OBLLocalization::localizedString(gallery ? QStringLiteral("iPhoto") : QStringLiteral("SETTING_LIBRARY_ITUNES")));
            EXPECT_TRUE(controller.selectAllBox()->isChecked());
            EXPECT_TRUE(controller.sourceBox()->isChecked());
            // The source box off takes the select-all box and OK with it.
            QTest::mouseClick(controller.sourceBox(), Qt::LeftButton);
            EXPECT_FALSE(controller.selectAllBox()->isChecked());
            EXPECT_FALSE(controller.okButton()->isEnabled());
            QTest::mouseClick(controller.selectAllBox(), Qt::LeftButton);
            EXPECT_TRUE(controller.sourceBox()->isChecked());
            EXPECT_TRUE(controller.okButton()->isEnabled());
            QTest::mouseClick(controller.okButton(), Qt::LeftButton);
            return window.result();
        });
        EXPECT_EQ(controller.runModal(), 1);
        EXPECT_EQ(openDuringRun, 1);
        EXPECT_EQ(QVBaseWindowController::openModalWindowCount(), 0);
    }
}

TEST_F(libraryOpsImportWindows, playlistWindowCountsTheChoice)
{
    const PCPlaylistNodes nodes = threeNodes();
    PCImportPlaylistWindowController controller(nodes);
    m_presenter->answerWindow(QLatin1String(PCImportPlaylistWindowController::presenterKey), [&](QDialog& window) -> int {
        window.show();
        const auto singular = OBLLocalization::localizedString(QStringLiteral("SETTING_SELECTPLAYLIST"));
        const auto plural = OBLLocalization::localizedString(QStringLiteral("SETTING_SELECTPLAYLISTS"));
        const auto counted = [](const QString& format, int n) {
            QString text = format;
            return text.contains(QLatin1String("%d")) ? text.replace(QLatin1String("%d"), QString::number(n)) : text;
        };
        EXPECT_EQ(controller.numberField()->text(), counted(singular, 0));
        EXPECT_FALSE(controller.okButton()->isEnabled());
        EXPECT_FALSE(controller.selectAllBox()->isChecked());
        EXPECT_EQ(controller.listView()->sizeHintForRow(0), PCImportPlaylistWindowController::rowHeight);

        // One by one: the select-all box comes on with the last.
        const QList<int> expectedCounts{1, 2, 3};
        for (int row = 0; row < 3; ++row) {
            auto* item = dynamic_cast<PCPlaylistItem*>(controller.listView()->indexWidget(controller.model()->index(row)));
            if (!item) {
                ADD_FAILURE() << "row " << row << " has no item";
                return 0;
            }
            EXPECT_EQ(item->checkBox()->text(), nodes[row]->playlistName());
            item->checkBox()->click();
            EXPECT_TRUE(nodes[row]->playlistState());
            EXPECT_EQ(controller.selectAllBox()->isChecked(), row == 2);
            EXPECT_EQ(controller.numberField()->text(), counted(row == 0 ? singular : plural, expectedCounts[row]));
        }
        // Select-all off clears every node and the rows follow.
        QTest::mouseClick(controller.selectAllBox(), Qt::LeftButton);
        for (const auto& node : nodes)
            EXPECT_FALSE(node->playlistState());
        auto* first = dynamic_cast<PCPlaylistItem*>(controller.listView()->indexWidget(controller.model()->index(0)));
        EXPECT_FALSE(first->checkBox()->isChecked());
        EXPECT_FALSE(controller.okButton()->isEnabled());
        // Return with OK disabled leaves the window open.
        QTest::keyClick(&window, Qt::Key_Return);
        EXPECT_TRUE(window.isVisible());
        first->checkBox()->click();
        QTest::keyClick(&window, Qt::Key_Return);
        EXPECT_FALSE(window.isVisible());
        return window.result();
    });
    EXPECT_EQ(controller.runModal(), 1);
    EXPECT_TRUE(nodes[0]->playlistState());
}
