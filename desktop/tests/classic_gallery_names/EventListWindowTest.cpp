// The older tree's event chooser offscreen, run through the scripted
// presenter: what OK, "New_event" and Cancel do with and without events and
// with and without a selection, the modal-window count around a run, and a
// delegate that goes away while the chooser is open.
#include "classic_settings/ClassicSettingsTestSupport.h"

#include "OBLScriptedPresenter.h"
#include "OBLTemporaryHome.h"
#include "PCCollectionView.h"
#include "PCEventListWindowController.h"
#include "PCGroupArrayController.h"
#include "PCListViewController.h"
#include "PCStdButton.h"
#include "QVBaseWindowController.h"

#include <QDialog>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace classicsettings;

namespace {

constexpr const char* windowKey = "PCEventListWindowController";

class RecordingOpener : public QObject, public PCEventListWindowControllerDelegate
{
public:
    bool answersEventMergeOrSplit() const override { return true; }
    void eventMergeOrSplit(PCEventListWindowController*, const PCGroupContentPtr& group) override
    {
        chosen.append(group->groupName());
    }
    bool answersEventNew() const override { return true; }
    void eventNew(PCEventListWindowController*) override { ++newEvents; }
    QStringList chosen;
    int newEvents = 0;
};

std::shared_ptr<PCGroupArrayController> events(const QStringList& names)
{
    auto controller = std::make_shared<PCGroupArrayController>();
    PCGroupContentList groups;
    for (const QString& name : names) {
        auto group = std::make_shared<PCGroupContent>();
        group->setGroupType(PCGroupContent::TypeGalleryEvent);
        group->setGroupName(name);
        group->setGroupUUID(QStringLiteral("E-") + name);
        groups.append(group);
    }
    controller->setContent(groups);
    return controller;
}

} // namespace

class classicGalleryNamesEventList : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
    }
    std::shared_ptr<OBLScriptedPresenter> presenter;
};

TEST_F(classicGalleryNamesEventList, okNewEventAndCancelActAsTheListAndSelectionAllow)
{
    enum class Step { SelectSecond, ClearSelection, Ok, NewEvent, Cancel };
    struct Case
    {
        const char* name;
        QStringList events;
        std::vector<Step> steps;
        bool okAtStart;
        int result;
        QStringList chosen;
        int newEvents;
    };
    const QStringList three{QStringLiteral("Rome"), QStringLiteral("Paris"), QStringLiteral("Oslo")};
    const Case cases[] = {
        {"empty list: OK does nothing", {}, {Step::Ok, Step::Cancel}, false, 0, {}, 0},
        {"empty list: new event", {}, {Step::NewEvent, Step::Cancel}, false, 0, {}, 1},
        {"first event chosen", three, {Step::Ok}, true, 1, {QStringLiteral("Rome")}, 0},
        {"another event chosen", three, {Step::SelectSecond, Step::Ok}, true, 1, {QStringLiteral("Paris")}, 0},
        {"no selection: OK does nothing", three, {Step::ClearSelection, Step::Ok, Step::Cancel}, true, 0, {}, 0},
        {"new event keeps the list open", three, {Step::NewEvent, Step::NewEvent, Step::Cancel}, true, 0, {}, 2},
        {"cancel", three, {Step::Cancel}, true, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingOpener opener;
        const auto list = events(c.events);
        PCEventListWindowController controller;
        controller.setEventlistDelegate(&opener);
        controller.setArrayController(list);
        const int openBefore = QVBaseWindowController::openModalWindowCount();
        int openDuring = -1;
        presenter->answerWindow(QLatin1String(windowKey), [&](QDialog& window) {
            openDuring = QVBaseWindowController::openModalWindowCount();
            EXPECT_EQ(controller.titleField()->text(), text("Select_an_event"));
            EXPECT_EQ(controller.okButn()->isEnabled(), c.okAtStart);
            if (!c.events.isEmpty()) {
                EXPECT_EQ(list->selectedObjects().value(0)->groupName(), c.events.first());
            }
            int finished = 0;
            QObject::connect(&window, &QDialog::finished, [&] { ++finished; });
            for (const Step step : c.steps) {
                switch (step) {
                case Step::SelectSecond:
                    list->setSelectedObjects({list->arrangedObjects().at(1)});
                    EXPECT_TRUE(controller.okButn()->isEnabled());
                    break;
                case Step::ClearSelection:
                    list->selectionModel()->clearSelection();
                    EXPECT_FALSE(controller.okButn()->isEnabled());
                    break;
                case Step::Ok:
                    QTest::mouseClick(controller.okButn(), Qt::LeftButton);
                    break;
                case Step::NewEvent:
                    QTest::mouseClick(controller.newEventButn(), Qt::LeftButton);
                    EXPECT_EQ(finished, 0);
                    break;
                case Step::Cancel:
                    // Also how an opener closes the list once its own
                    // new-event dialog made the event.
                    controller.cancel();
                    break;
                }
            }
            EXPECT_EQ(finished, 1);
            return window.result();
        });
        EXPECT_EQ(controller.runModal(), c.result);
        EXPECT_EQ(openDuring, openBefore + 1);
        EXPECT_EQ(QVBaseWindowController::openModalWindowCount(), openBefore);
        EXPECT_EQ(opener.chosen, c.chosen);
        EXPECT_EQ(opener.newEvents, c.newEvents);
    }
}

TEST_F(classicGalleryNamesEventList, aRunTheWindowEndsWithoutAButtonLeavesTheCountAndTellsNoOne)
{
    RecordingOpener opener;
    PCEventListWindowController controller;
    controller.setEventlistDelegate(&opener);
    controller.setArrayController(events({QStringLiteral("Rome")}));
    const int openBefore = QVBaseWindowController::openModalWindowCount();
    presenter->answerWindow(QLatin1String(windowKey), [](QDialog& window) {
        window.reject();
        return window.result();
    });
    EXPECT_EQ(controller.runModal(), 0);
    EXPECT_EQ(QVBaseWindowController::openModalWindowCount(), openBefore);
    EXPECT_TRUE(opener.chosen.isEmpty());
}

TEST_F(classicGalleryNamesEventList, anOpenerGoneBeforeOkIsNotCalled)
{
    auto opener = std::make_unique<RecordingOpener>();
    PCEventListWindowController controller;
    controller.setEventlistDelegate(opener.get());
    controller.setArrayController(events({QStringLiteral("Rome")}));
    presenter->answerWindow(QLatin1String(windowKey), [&](QDialog& window) {
        opener.reset();
        EXPECT_EQ(controller.eventlistDelegate(), nullptr);
        QTest::mouseClick(controller.newEventButn(), Qt::LeftButton);
        QTest::mouseClick(controller.okButn(), Qt::LeftButton);
        return window.result();
    });
    EXPECT_EQ(controller.runModal(), 1);
}

TEST_F(classicGalleryNamesEventList, showsTheEventsAsTilesWithTheFirstOneSelected)
{
    RecordingOpener opener;
    const auto list = events({QStringLiteral("Rome"), QStringLiteral("Paris"), QStringLiteral("Oslo")});
    PCEventListWindowController controller;
    controller.setEventlistDelegate(&opener);
    controller.setArrayController(list);
    QImage shot;
    QRect first;
    QRect second;
    QRect title;
    presenter->answerWindow(QLatin1String(windowKey), [&](QDialog& window) {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        PCCollectionView* tiles = controller.eventViewController()->collectionView();
        const QPoint origin = tiles->viewport()->mapTo(&window, QPoint(0, 0));
        first = tiles->visualRect(list->index(0, 0)).translated(origin);
        second = tiles->visualRect(list->index(1, 0)).translated(origin);
        title = controller.titleField()->geometry();
        shot = window.grab().toImage();
        // A click on a tile chooses it.
        QTest::mouseClick(tiles->viewport(), Qt::LeftButton, {}, tiles->visualRect(list->index(2, 0)).center());
        QTest::mouseClick(controller.okButn(), Qt::LeftButton);
        return window.result();
    });
    EXPECT_EQ(controller.runModal(), 1);
    EXPECT_EQ(opener.chosen, QStringList{QStringLiteral("Oslo")});
    keepScreenshot(shot, QStringLiteral("classic_event_list_window.png"));
    ASSERT_FALSE(first.isEmpty());
    // Tiles side by side, each 160 points wide.
    EXPECT_EQ(second.left() - first.left(), PCEventListWindowController::kItemSize);
    EXPECT_EQ(first.top(), second.top());
    // The heading is drawn; the selected tile is highlighted, the next one not.
    EXPECT_GT(darkPixels(shot, title), 20);
    EXPECT_EQ(first.size(), QSize(PCEventListWindowController::kItemSize, PCEventListWindowController::kItemSize));
    const QColor selected = shot.pixelColor(first.left() + 8, first.top() + 8);
    const QColor unselected = shot.pixelColor(second.left() + 8, second.top() + 8);
    EXPECT_FALSE(near(selected, unselected)) << selected.name().toStdString() << " " << unselected.name().toStdString();
    EXPECT_TRUE(near(unselected, Qt::white));
    // Each name is drawn whole along its tile's foot.
    EXPECT_GT(darkPixels(shot, QRect(second.left(), second.bottom() - 32, second.width(), 30)), 20);
}
