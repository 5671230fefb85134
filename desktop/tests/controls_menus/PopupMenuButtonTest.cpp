// The pop-up menu button: which presses open its menu, where the menu goes,
// where the keyboard goes afterwards, and where the title and arrow are
// drawn; the table column's choice cell.
#include "CustomMenu.h"
#include "MenusTestSupport.h"
#include "OBLControlsTestKit.h"
#include "PCComboButton.h"
#include "PCPopupMenu.h"
#include "PCPopupMenuButton.h"
#include "PCTablePopupButtonCell.h"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

const QString kArrowName = QStringLiteral("leftmenu_arrow_close_normal");

struct ButtonWindow
{
    QWidget window;
    QLineEdit* navigation = new QLineEdit(&window);
    QLineEdit* page = new QLineEdit(&window);
    PCPopupMenuButton* button = new PCPopupMenuButton(&window);

    ButtonWindow()
    {
        window.setGeometry(100, 100, 400, 200);
        navigation->setGeometry(0, 100, 100, 20);
        page->setGeometry(200, 100, 100, 20);
        button->setGeometry(50, 20, 200, 24);
        window.show();
    }
};

} // namespace

TEST(PopupMenuButton, opensItsMenuOnlyFromTheTitleAndArrowAndLinesItUp)
{
    OBLFlatArtwork artwork;
    OBLFixedTextMeasure measure; // "Artist": 42, so the click area is 66 wide
    struct Case
    {
        const char* name;
        quint64 align;
        bool hasMenu;
        int clickX;
        bool opens;
    };
    const Case cases[] = {
        {"left, on the title", PCPopupButtonCell::AlignmentLeft, true, 30, true},
        {"left, on the arrow", PCPopupButtonCell::AlignmentLeft, true, 60, true},
        {"left, past title and arrow", PCPopupButtonCell::AlignmentLeft, true, 100, false},
        {"right, on the title", PCPopupButtonCell::AlignmentRight, true, 150, true},
        {"right, left of the title", PCPopupButtonCell::AlignmentRight, true, 120, false},
        {"centred, anywhere", PCPopupButtonCell::AlignmentCenter, true, 5, true},
        {"left, without a menu", PCPopupButtonCell::AlignmentLeft, false, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonWindow w;
        w.button->setButtonTitle(QStringLiteral("Artist"), c.align);
        if (c.hasMenu) {
            auto* menu = new PCPopupMenu;
            CustomMenu::addCustomItemWithTitle(menu, QStringLiteral("Artist"), QString(), true);
            CustomMenu::addCustomItemWithTitle(menu, QStringLiteral("Album"), QString(), false);
            CustomMenu::layoutMenu(menu);
            w.button->setPopupMenu(menu);
        }
        QMenu* opened = nullptr;
        QRect menuFrame;
        bool ran = false;
        whenLoopRuns(
            [&] {
                opened = PCPopupMenu::openMenu();
                if (opened) {
                    menuFrame = opened->geometry();
                    PCPopupMenu::closePopupMenu();
                }
            },
            &ran);
        QTest::mouseClick(w.button, Qt::LeftButton, {}, QPoint(c.clickX, 12));
        ASSERT_TRUE(waitFor([&ran] { return ran; }));
        EXPECT_EQ(opened != nullptr, c.opens);
        if (!opened)
            continue;
        const QPoint bottomLeft = w.button->mapToGlobal(QPoint(0, w.button->height()));
        EXPECT_EQ(menuFrame.top(), bottomLeft.y());
        if (c.align == PCPopupButtonCell::AlignmentRight)
            EXPECT_EQ(menuFrame.right() + 1, bottomLeft.x() + w.button->width());
        else
            EXPECT_EQ(menuFrame.left(), bottomLeft.x());
    }
}

TEST(PopupMenuButton, theCentrePageHoldsTheKeyboardAfterTheMenuCloses)
{
    ButtonWindow w;
    PCPopupMenuButton::setFocusAfterMenu([&w] { return w.page; });
    auto* menu = new PCPopupMenu;
    CustomMenu::addCustomItemWithTitle(menu, QStringLiteral("Songs"), QString(), false);
    w.button->setPopupMenu(menu);
    w.button->setButtonTitle(QStringLiteral("Songs"), PCPopupButtonCell::AlignmentLeft);
    w.navigation->setFocus();
    ASSERT_EQ(w.window.focusWidget(), w.navigation);
    whenLoopRuns([] { PCPopupMenu::closePopupMenu(); });
    QTest::mouseClick(w.button, Qt::LeftButton, {}, QPoint(5, 12));
    EXPECT_EQ(w.window.focusWidget(), w.page);
    PCPopupMenuButton::setFocusAfterMenu({});
}

TEST(PopupMenuButton, aLeftTitleHasItsArrowTenAfterItAndARightTitleStopsFourShort)
{
    OBLFlatArtwork artwork;
    OBLFixedTextMeasure measure;
    PCPopupMenuButton button;
    button.resize(200, 24);
    button.setButtonTitle(QStringLiteral("Album"), PCPopupButtonCell::AlignmentLeft); // 35 wide
    const QColor arrow = OBLFlatArtwork::colourOf(kArrowName);
    EXPECT_TRUE(OBLFlatArtwork::near(probe(button, QPoint(35 + 10 + 1, 12)), arrow));
    EXPECT_FALSE(OBLFlatArtwork::near(probe(button, QPoint(35 + 8, 12)), arrow));

    const QRectF bounds(0, 0, 200, 24);
    const QSizeF arrowSize = imageNamed_2(kArrowName).size();
    const qreal leftTitleRight = button.cell().titleRect(bounds, arrowSize).right();
    button.setButtonTitle(QStringLiteral("Album"), PCPopupButtonCell::AlignmentRight);
    EXPECT_EQ(button.cell().titleRect(bounds, arrowSize).right(), leftTitleRight - 4);
    // The arrow stays at the right end.
    EXPECT_TRUE(OBLFlatArtwork::near(probe(button, QPoint(200 - 2, 12)), arrow));
}

TEST(TablePopupButtonCell, drawsOnlyAnArrowEndingFourBeforeTheRightEdgeAndEditsTheChosenIndex)
{
    OBLFlatArtwork artwork;
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QStringLiteral("Keep current"), Qt::DisplayRole);
    QTableView table;
    auto* cell = new PCTablePopupButtonCell(&table);
    cell->addItemsWithTitles({QStringLiteral("Keep current"), QStringLiteral("Best match")});
    table.setItemDelegate(cell);
    table.setModel(&model);
    table.setShowGrid(false);
    table.setColumnWidth(0, 120);
    table.resize(300, 100);
    table.show();
    const QRect frame = table.visualRect(model.index(0, 0));
    const QColor arrow = OBLFlatArtwork::colourOf(kArrowName);
    const int y = frame.center().y();
    EXPECT_TRUE(OBLFlatArtwork::near(probe(*table.viewport(), QPoint(frame.right() - 5, y)), arrow));
    EXPECT_FALSE(OBLFlatArtwork::near(probe(*table.viewport(), QPoint(frame.right() - 2, y)), arrow));

    QWidget* editor = cell->createEditor(table.viewport(), QStyleOptionViewItem(), model.index(0, 0));
    auto* choices = qobject_cast<QComboBox*>(editor);
    ASSERT_NE(choices, nullptr);
    EXPECT_EQ(choices->count(), 2);
    choices->setCurrentIndex(1);
    cell->setModelData(editor, &model, model.index(0, 0));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::EditRole).toInt(), 1);
    delete editor;
}

TEST(MenuButtons, areNamedByTheirTitleForAssistiveTools)
{
    PCPopupMenuButton button;
    button.setButtonTitle(QStringLiteral("Sort by name"), PCPopupButtonCell::AlignmentLeft);
    PCComboButton combo;
    combo.addItemWithObjectValue(QStringLiteral("Weekly"));
    combo.selectItemAtIndex(0);
    const std::pair<QWidget*, QString> cases[] = {{&button, QStringLiteral("Sort by name")},
                                                  {&combo, QStringLiteral("Weekly")}};
    for (const auto& [widget, name] : cases) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), name);
    }
}
