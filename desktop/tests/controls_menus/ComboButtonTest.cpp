// Combo buttons: the first state of each twin, picking entries, selection by
// index and text, fitting, the kept menu, the looks, and a modal combo
// inside a running dialog.
#include "CustomMenu.h"
#include "MenusTestSupport.h"
#include "OBLControlsTestKit.h"
#include "PCComboButton.h"
#include "PCComboButtonCell.h"
#include "PCModalComboButton.h"
#include "PCModalPopupMenu.h"
#include "PCPopupMenu.h"
#include "PCPopupMenuView.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QStringList kChoices{QStringLiteral("Daily"), QStringLiteral("Weekly"), QStringLiteral("Monthly")};

std::unique_ptr<PCComboButton> makeCombo(bool modal, const QStringList& choices)
{
    std::unique_ptr<PCComboButton> combo =
        modal ? std::make_unique<PCModalComboButton>() : std::make_unique<PCComboButton>();
    combo->resize(200, 24);
    for (const QString& choice : choices)
        combo->addItemWithObjectValue(choice);
    return combo;
}

// The index of the menu item drawn as chosen; -1 when none is.
qsizetype markedItem(QMenu* menu)
{
    const auto actions = menu->actions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (CustomMenu::menuItemView(actions[i])->isSelected())
            return i;
    }
    return -1;
}

struct ActionRecorder
{
    QObject target;
    int sent = 0;
    QString titleWhenSent;
    void attach(PCComboButton& combo)
    {
        combo.setAction(
            [this](PCComboButton* sender) {
                ++sent;
                titleWhenSent = sender->text();
            },
            &target);
    }
};

} // namespace

TEST(ComboButton, eachTwinStartsWithItsOwnChoiceUnshown)
{
    struct Case
    {
        const char* name;
        bool modal;
        qint64 index;
        QString value;
        qsizetype marked;
    };
    const Case cases[] = {
        {"ordinary", false, 0, QStringLiteral("Daily"), 0},
        {"modal", true, -1, QString(), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto combo = makeCombo(c.modal, kChoices);
        EXPECT_EQ(combo->text(), QString());
        EXPECT_EQ(combo->indexOfSelectedItem(), c.index);
        EXPECT_EQ(combo->objectValueOfSelectedItem(), c.value);
        EXPECT_EQ(combo->objectValueOfSelectedItem().isNull(), c.value.isNull());
        QMenu* menu = combo->comboMenu();
        EXPECT_EQ(markedItem(menu), c.marked);
        EXPECT_EQ(c.modal, qobject_cast<PCModalPopupMenu*>(menu) != nullptr);
        EXPECT_EQ(!c.modal, qobject_cast<PCPopupMenu*>(menu) != nullptr);
        // Every item as wide as the button, the title 8 in.
        EXPECT_EQ(CustomMenu::menuItemView(menu->actions().first())->width(), 200);
        EXPECT_EQ(CustomMenu::menuItemView(menu->actions().first())->titleOffset(), 8);
    }
}

TEST(ComboButton, pickingAnotherEntrySendsTheActionOnceAfterTheTitleChanged)
{
    struct Case
    {
        const char* name;
        QStringList choices;
        qint64 chosen;
        qsizetype picked; // the menu item picked
        qint64 index;
        int sent;
    };
    const Case cases[] = {
        {"the chosen entry", kChoices, 1, 1, 1, 0},
        {"another entry", kChoices, 1, 2, 2, 1},
        {"an equal text", {"Same", "Other", "Same"}, 0, 0, 2, 1},
        {"an equal text, the later one chosen", {"Same", "Other", "Same"}, 2, 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto combo = makeCombo(false, c.choices);
        combo->selectItemAtIndex(c.chosen);
        ActionRecorder recorder;
        recorder.attach(*combo);
        QMenu* menu = combo->comboMenu();
        combo->comboMenuClicked(menu->actions().at(c.picked));
        EXPECT_EQ(combo->indexOfSelectedItem(), c.index);
        EXPECT_EQ(recorder.sent, c.sent);
        if (c.sent) {
            EXPECT_EQ(recorder.titleWhenSent, c.choices.at(c.index));
        }
        EXPECT_EQ(markedItem(menu), c.index);
    }

    // No action once its target is gone.
    auto combo = makeCombo(false, kChoices);
    int sent = 0;
    {
        QObject target;
        combo->setAction([&sent](PCComboButton*) { ++sent; }, &target);
    }
    combo->comboMenuClicked(combo->comboMenu()->actions().at(2));
    EXPECT_EQ(combo->indexOfSelectedItem(), 2);
    EXPECT_EQ(sent, 0);
}

TEST(ComboButton, selectionByIndexOrTextIgnoresWhatIsNotAChoice)
{
    struct Case
    {
        const char* name;
        std::function<void(PCComboButton&)> select;
        qint64 index;
        QString title;
    };
    const Case cases[] = {
        {"index 2", [](PCComboButton& b) { b.selectItemAtIndex(2); }, 2, "Monthly"},
        {"index -1", [](PCComboButton& b) { b.selectItemAtIndex(-1); }, 1, "Weekly"},
        {"index past the end", [](PCComboButton& b) { b.selectItemAtIndex(3); }, 1, "Weekly"},
        {"a choice's text", [](PCComboButton& b) { b.selectItemWithObjectValue("Daily"); }, 0, "Daily"},
        {"a text of no choice", [](PCComboButton& b) { b.selectItemWithObjectValue("daily"); }, 1, "Weekly"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto combo = makeCombo(false, kChoices);
        combo->selectItemAtIndex(1);
        ActionRecorder recorder;
        recorder.attach(*combo);
        c.select(*combo);
        EXPECT_EQ(combo->indexOfSelectedItem(), c.index);
        EXPECT_EQ(combo->text(), c.title);
        EXPECT_EQ(recorder.sent, 0);
    }
}

TEST(ComboButton, fittingGrowsToTheWidestChoicePlus36AndNeverShrinks)
{
    struct Case
    {
        qreal widest;
        int width;
    };
    const Case cases[] = {{120, 200}, {190, 226}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widest);
        TableTextMeasure measure({{QStringLiteral("Short"), 40}, {QStringLiteral("Widest"), c.widest}});
        auto combo = makeCombo(false, {QStringLiteral("Short"), QStringLiteral("Widest")});
        combo->fitToContent();
        EXPECT_EQ(combo->width(), c.width);
        EXPECT_EQ(combo->height(), 24);
    }
}

TEST(ComboButton, choicesAddedAfterTheFirstOpeningWaitForRemoveAllItems)
{
    auto combo = makeCombo(false, kChoices);
    combo->comboMenu();
    combo->addItemWithObjectValue(QStringLiteral("Yearly"));
    EXPECT_EQ(combo->numberOfItems(), 4);
    EXPECT_EQ(combo->comboMenu()->actions().size(), 3);

    combo->selectItemAtIndex(2);
    combo->removeAllItems();
    EXPECT_EQ(combo->numberOfItems(), 0);
    EXPECT_EQ(combo->indexOfSelectedItem(), 2);
    for (const QString& choice : kChoices + QStringList{QStringLiteral("Yearly")})
        combo->addItemWithObjectValue(choice);
    QMenu* menu = combo->comboMenu();
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions().last()->text(), QStringLiteral("Yearly"));
    EXPECT_EQ(markedItem(menu), 2);
}

TEST(ComboButton, drawsThreeSlicesTheArrowAndTheChosenText)
{
    OBLFlatArtwork artwork;
    auto combo = makeCombo(false, kChoices);
    const int w = combo->width();
    EXPECT_TRUE(OBLFlatArtwork::near(probe(*combo, QPoint(2, 12)), OBLFlatArtwork::colourOf("bg_combo_left")));
    EXPECT_TRUE(OBLFlatArtwork::near(probe(*combo, QPoint(w / 2, 12)), OBLFlatArtwork::colourOf("bg_combo_middle")));
    EXPECT_TRUE(OBLFlatArtwork::near(probe(*combo, QPoint(w - 2, 12)), OBLFlatArtwork::colourOf("bg_combo_right")));
    const QRectF arrow = combo->cell().imageRectForBounds(QRectF(combo->rect()));
    EXPECT_EQ(arrow.right(), w - 8);
    EXPECT_TRUE(OBLFlatArtwork::near(probe(*combo, arrow.center().toPoint()), OBLFlatArtwork::colourOf("icon_combo_drop")));
    combo->selectItemAtIndex(0);
    const QRectF title = combo->cell().titleRectForBounds(QRectF(combo->rect()), combo->text(), combo->font());
    EXPECT_EQ(title.x(), 9);
    EXPECT_EQ(title.width(), w - 30);
    EXPECT_EQ(combo->font().pixelSize(), 13);
}

TEST(ComboButton, aCutOffTitleExpandsAboveCentredOnTheFrame)
{
    OBLFixedTextMeasure measure; // 7 per character
    const QRectF frame(10, 40, 100, 24);
    EXPECT_TRUE(PCComboButtonCell::expansionFrameWithFrame(frame, QStringLiteral("Weekly")).isEmpty());
    const QRectF expansion = PCComboButtonCell::expansionFrameWithFrame(frame, QString(20, QLatin1Char('x')));
    EXPECT_EQ(expansion.x(), 10 + 50 - 70);
    EXPECT_EQ(expansion.width(), 148);
    EXPECT_EQ(expansion.bottom(), frame.top());
}

TEST(ModalComboButton, deliversItsChoiceInsideARunningDialogWhichStaysModal)
{
    QDialog dialog;
    dialog.resize(300, 200);
    auto* combo = new PCModalComboButton(&dialog);
    combo->setGeometry(20, 20, 200, 24);
    for (const QString& choice : kChoices)
        combo->addItemWithObjectValue(choice);
    ActionRecorder recorder;
    recorder.attach(*combo);
    QWidget* modalWhileMenuOpen = nullptr;
    QWidget* modalAfterChoice = nullptr;
    int itemWidth = 0;

    whenLoopRuns([&] {
        // The dialog's loop: open the combo; inside the menu's loop, pick.
        whenLoopRuns([&] {
            modalWhileMenuOpen = QApplication::activeModalWidget();
            QMenu* menu = PCModalPopupMenu::openMenu();
            ASSERT_NE(menu, nullptr);
            itemWidth = menu->actionGeometry(menu->actions().at(1)).width();
            QTest::mouseClick(CustomMenu::menuItemView(menu->actions().at(1)), Qt::LeftButton, {}, QPoint(20, 12));
        });
        QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(20, 12));
        waitFor([&recorder] { return recorder.sent > 0; });
        modalAfterChoice = QApplication::activeModalWidget();
        dialog.accept();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(recorder.sent, 1);
    EXPECT_EQ(combo->indexOfSelectedItem(), 1);
    EXPECT_EQ(combo->text(), QStringLiteral("Weekly"));
    EXPECT_EQ(modalWhileMenuOpen, &dialog);
    EXPECT_EQ(modalAfterChoice, &dialog);
    EXPECT_EQ(itemWidth, 200); // every item as wide as the button
    EXPECT_EQ(PCModalPopupMenu::openMenu(), nullptr);
}

TEST(ComboButton, theMenuItemsFollowTheButtonsWidthAtEveryOpening)
{
    auto combo = makeCombo(false, kChoices);
    for (const int width : {200, 300, 150}) {
        SCOPED_TRACE(width);
        combo->resize(width, 24);
        QMenu* menu = combo->comboMenu();
        menu->popup(QPoint(10, 10));
        ASSERT_TRUE(waitFor([menu] { return menu->isVisible(); }));
        EXPECT_EQ(menu->actionGeometry(menu->actions().first()).width(), width);
        menu->close();
    }
}
