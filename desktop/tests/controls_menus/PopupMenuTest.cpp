// Custom menu items: how they draw per state, what a click does, the common
// width, the chosen mark, and the open-menu slots of the two menu classes.
#include "CustomMenu.h"
#include "MenusTestSupport.h"
#include "OBLControlsTestKit.h"
#include "PCModalPopupMenu.h"
#include "PCPopupMenu.h"
#include "PCPopupMenuView.h"

#include <QApplication>
#include <QPointer>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

const QColor kBlack(Qt::black);
const QColor kGrey(170, 170, 170);
const QColor kHighlight(21, 117, 152);

// Where the submenu arrow is drawn: (width - 12, 10, 4, 7) from the bottom.
QPoint arrowPoint(const QWidget& view)
{
    return {view.width() - 10, view.height() - 17 + 3};
}

} // namespace

TEST(PopupMenuView, drawsTheTitleAndArrowOfEachStateAndIgnoresThePointer)
{
    OBLFlatArtwork artwork;
    struct Case
    {
        const char* name;
        bool selected;
        bool enabled;
        bool submenu;
        QColor title;
        QString arrow; // empty: no arrow
    };
    const Case cases[] = {
        {"plain", false, true, false, kBlack, {}},
        {"chosen", true, true, false, kHighlight, {}},
        {"disabled", false, false, false, kGrey, {}},
        {"chosen but disabled", true, false, false, kGrey, {}},
        {"submenu", false, true, true, kBlack, "icon_openchild_normal"},
        {"chosen submenu", true, true, true, kHighlight, "icon_openchild_hover"},
        {"disabled submenu", false, false, true, kGrey, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PCPopupMenu menu;
        QMenu child;
        QWidgetAction* item = CustomMenu::addCustomItemWithTitle(&menu, QStringLiteral("Albums"), QString(), c.selected);
        item->setEnabled(c.enabled);
        if (c.submenu)
            item->setMenu(&child);
        menu.popup(QPoint(50, 50));
        ASSERT_TRUE(waitFor([&menu] { return menu.isVisible(); }));
        PCPopupMenuView* view = CustomMenu::menuItemView(item);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->titleColor(), c.title);
        const QColor arrowPixel = probe(*view, arrowPoint(*view));
        if (c.arrow.isEmpty()) {
            EXPECT_FALSE(OBLFlatArtwork::near(arrowPixel, OBLFlatArtwork::colourOf("icon_openchild_normal")));
            EXPECT_FALSE(OBLFlatArtwork::near(arrowPixel, OBLFlatArtwork::colourOf("icon_openchild_hover")));
        } else {
            EXPECT_TRUE(OBLFlatArtwork::near(arrowPixel, OBLFlatArtwork::colourOf(c.arrow)));
        }
        // The pointer over the item changes nothing, the menu's own drawing
        // around it included.
        const QImage before = menu.grab(view->geometry()).toImage();
        QTest::mouseMove(view, QPoint(30, 12));
        drainQueued();
        EXPECT_EQ(view->titleColor(), c.title);
        EXPECT_EQ(menu.grab(view->geometry()).toImage(), before);
        menu.close();
    }
}

TEST(PopupMenuView, aClickClosesTheMenuAndSendsOnlyAnEnabledPlainItemsActionAfterwards)
{
    struct Case
    {
        const char* name;
        bool enabled;
        bool submenu;
        bool closes;
        int sent;
    };
    const Case cases[] = {
        {"enabled item", true, false, true, 1},
        {"disabled item", false, false, true, 0},
        {"item with a submenu", true, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PCPopupMenu menu;
        QMenu child;
        QWidgetAction* chosen = CustomMenu::addCustomItemWithTitle(&menu, QStringLiteral("Name"), QString(), true);
        QWidgetAction* item = CustomMenu::addCustomItemWithTitle(&menu, QStringLiteral("Size"), QString(), false);
        item->setEnabled(c.enabled);
        if (c.submenu)
            item->setMenu(&child);
        int sent = 0;
        bool closedWhenSent = false;
        QObject::connect(item, &QAction::triggered, &menu, [&] {
            ++sent;
            closedWhenSent = !menu.isVisible();
        });
        menu.popup(QPoint(50, 50));
        ASSERT_TRUE(waitFor([&menu] { return menu.isVisible(); }));
        QTest::mouseClick(CustomMenu::menuItemView(item), Qt::LeftButton, {}, QPoint(30, 12));
        EXPECT_EQ(sent, 0); // never inside the click
        drainQueued();
        EXPECT_EQ(menu.isVisible(), !c.closes);
        EXPECT_EQ(sent, c.sent);
        if (c.sent) {
            EXPECT_TRUE(closedWhenSent);
        }
        // The chosen mark moves only to an item whose action is sent.
        EXPECT_EQ(CustomMenu::menuItemView(item)->isSelected(), c.sent == 1);
        EXPECT_EQ(CustomMenu::menuItemView(chosen)->isSelected(), !c.closes);
        menu.close();
    }
}

TEST(CustomMenu, layoutGivesEveryItemTheWidestWholeWidthAndSelectionMarksOneItem)
{
    TableTextMeasure measure({{QStringLiteral("Artist"), 97.6}, {QStringLiteral("Album artist"), 120.4}});
    QMenu menu;
    CustomMenu::addCustomItemWithTitle(&menu, QStringLiteral("Artist"), QString(), true);
    menu.addSeparator();
    CustomMenu::addCustomItemWithTitle(&menu, QStringLiteral("Album artist"), QString(), false);
    EXPECT_TRUE(CustomMenu::layoutMenu(&menu));
    EXPECT_EQ(menu.minimumWidth(), 160);
    const auto actions = menu.actions();
    EXPECT_EQ(CustomMenu::menuItemView(actions[0])->width(), 160);
    EXPECT_EQ(CustomMenu::menuItemView(actions[2])->width(), 160);
    EXPECT_TRUE(CustomMenu::menuItemView(actions[0])->isSelected());

    struct Case
    {
        qsizetype index;
        bool first;
        bool last;
    };
    const Case cases[] = {{2, false, true}, {0, true, false}, {3, false, false}, {-1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        CustomMenu::selectMenuItem(&menu, c.index);
        EXPECT_EQ(CustomMenu::menuItemView(actions[0])->isSelected(), c.first);
        EXPECT_EQ(CustomMenu::menuItemView(actions[2])->isSelected(), c.last);
    }

    QMenu empty;
    EXPECT_TRUE(CustomMenu::layoutMenu(&empty));
    EXPECT_EQ(empty.minimumWidth(), 0);
    EXPECT_EQ(CustomMenu::addCustomItemWithTitle(nullptr, QStringLiteral("None"), QString(), false), nullptr);
}

TEST(CustomMenu, layoutMeasuresWithTheRealFont)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    QApplication::setFont(font);
    QMenu menu;
    const QString longest = QStringLiteral("Recently added songs");
    CustomMenu::addCustomItemWithTitle(&menu, QStringLiteral("Name"), QString(), false);
    CustomMenu::addCustomItemWithTitle(&menu, longest, QString(), false);
    CustomMenu::layoutMenu(&menu);
    const int expected = int(std::trunc(QFontMetricsF(font).horizontalAdvance(longest) + 40));
    EXPECT_EQ(menu.minimumWidth(), expected);
    EXPECT_GT(expected, 150);
    QApplication::setFont(QFont());
}

TEST(PopupMenuSlots, eachClassClosesOnlyItsOwnOpenMenuAndForgetsOneThatDied)
{
    struct Case
    {
        const char* name;
        bool openPlain;
        bool openModal;
        bool closePlain; // which class closes: PCPopupMenu or PCModalPopupMenu
        bool plainStaysOpen;
        bool modalStaysOpen;
    };
    const Case cases[] = {
        {"nothing open", false, false, true, false, false},
        {"plain closes plain", true, false, true, false, false},
        {"plain leaves modal", true, true, true, false, true},
        {"modal leaves plain", true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PCPopupMenu plain;
        PCModalPopupMenu modal;
        CustomMenu::addCustomItemWithTitle(&plain, QStringLiteral("One"), QString(), false);
        CustomMenu::addCustomItemWithTitle(&modal, QStringLiteral("Two"), QString(), false);
        if (c.openPlain)
            plain.popup(QPoint(10, 10));
        if (c.openModal)
            modal.popup(QPoint(200, 10));
        EXPECT_EQ(PCPopupMenu::openMenu(), c.openPlain ? &plain : nullptr);
        EXPECT_EQ(PCModalPopupMenu::openMenu(), c.openModal ? &modal : nullptr);
        if (c.closePlain)
            PCPopupMenu::closePopupMenu();
        else
            PCModalPopupMenu::closePopupMenu();
        EXPECT_EQ(plain.isVisible(), c.plainStaysOpen);
        EXPECT_EQ(modal.isVisible(), c.modalStaysOpen);
        plain.close();
        modal.close();
        EXPECT_EQ(PCPopupMenu::openMenu(), nullptr);
    }

    // A menu that dies while open leaves no menu behind to close.
    auto* dying = new PCPopupMenu;
    CustomMenu::addCustomItemWithTitle(dying, QStringLiteral("Gone"), QString(), false);
    dying->popup(QPoint(10, 10));
    ASSERT_EQ(PCPopupMenu::openMenu(), dying);
    delete dying;
    EXPECT_EQ(PCPopupMenu::openMenu(), nullptr);
    PCPopupMenu::closePopupMenu();
    PCModalPopupMenu::closePopupMenu();
}

TEST(PopupMenuView, anItemOpensItsSubmenuUnderThePointerOrOnAClickAndAChoiceThereActsAndClosesBothMenus)
{
    struct Case
    {
        const char* name;
        bool byClick;
        bool deleteOnClose; // as context menus are made
    };
    const Case cases[] = {{"pointer", false, false}, {"click, menu deleted on closing", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<PCPopupMenu> menu = new PCPopupMenu;
        std::unique_ptr<PCPopupMenu> owner(c.deleteOnClose ? nullptr : menu.data());
        menu->setAttribute(Qt::WA_DeleteOnClose, c.deleteOnClose);
        QPointer<QMenu> submenu = new QMenu(menu);
        QWidgetAction* plain = CustomMenu::addCustomItemWithTitle(menu, QStringLiteral("Play"), QString(), false);
        QWidgetAction* copy = CustomMenu::addCustomItemWithTitle(menu, QStringLiteral("Copy"), QString(), false);
        copy->setMenu(submenu);
        QWidgetAction* phone = CustomMenu::addCustomItemWithTitle(submenu, QStringLiteral("Phone"), QString(), false);
        int plainSent = 0;
        int phoneSent = 0;
        QObject::connect(plain, &QAction::triggered, qApp, [&plainSent] { ++plainSent; });
        QObject::connect(phone, &QAction::triggered, qApp, [&phoneSent] { ++phoneSent; });
        menu->popup(QPoint(50, 50));
        ASSERT_TRUE(waitFor([&menu] { return menu->isVisible(); }));

        PCPopupMenuView* copyView = CustomMenu::menuItemView(copy);
        if (c.byClick)
            QTest::mouseClick(copyView, Qt::LeftButton, {}, QPoint(30, 12));
        else
            QTest::mouseMove(copyView, QPoint(30, 12));
        ASSERT_TRUE(waitFor([&submenu] { return submenu->isVisible(); }));
        EXPECT_TRUE(menu->isVisible());
        // Beside its item, not over it.
        EXPECT_GE(submenu->geometry().left(), copyView->mapToGlobal(QPoint(copyView->width(), 0)).x() - 10);

        QTest::mouseClick(CustomMenu::menuItemView(phone), Qt::LeftButton, {}, QPoint(30, 12));
        EXPECT_EQ(phoneSent, 0); // never inside the click
        EXPECT_FALSE(submenu->isVisible());
        EXPECT_FALSE(menu->isVisible());
        drainQueued();
        EXPECT_EQ(phoneSent, 1);
        EXPECT_EQ(plainSent, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(menu.isNull(), c.deleteOnClose);
    }
}
