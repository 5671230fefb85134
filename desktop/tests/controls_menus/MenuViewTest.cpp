// The menu view's size, selection and drops, and the dialog window's keys.
#include "MenusTestSupport.h"
#include "PCMenuItem.h"
#include "PCMenuItemCell.h"
#include "PCMenuItemView.h"
#include "PCMenuViewController.h"
#include "PCModalWindow.h"
#include "QVWindow.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kSongType = QStringLiteral("application/x-orbilo-songs");

PCMenuViewController::Items makeItems(const QStringList& titles)
{
    PCMenuViewController::Items items;
    for (const QString& title : titles) {
        auto item = std::make_shared<PCMenuItem>();
        item->setMenuTitle(title, Qt::black, Qt::white, Qt::AlignLeft, PCMenuItem::titleAttribute());
        items.append(item);
    }
    return items;
}

struct MenuRecorder : PCMenuViewControllerDeleagte
{
    QList<PCMenuItem*> selected;
    QList<PCMenuItem*> dropped;
    bool takesDrops = true;
    void menuItemDidSelected(PCMenuItem& item) override { selected.append(&item); }
    bool menuItemDidDroped(PCMenuItem& item) override
    {
        dropped.append(&item);
        return takesDrops;
    }
};

} // namespace

TEST(MenuView, isAsWideAsTheWidestTitlePlus58WithinItsBoundsAndTenRowsHighAtMost)
{
    struct Case
    {
        const char* name;
        QList<qreal> widths;
        qreal minWidth;
        int count;
        int width;
        int height;
        bool scrolls;
    };
    const Case cases[] = {
        {"three titles", {90, 150, 40}, 0, 3, 208, 84, false},
        {"a title past the maximum", {260}, 0, 1, 300, 28, false},
        {"short titles, a minimum", {20, 30}, 100, 2, 158, 56, false},
        {"fourteen items", {40}, 0, 14, 98, 280, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QHash<QString, qreal> widths;
        QStringList titles;
        for (int i = 0; i < c.count; ++i) {
            titles.append(QStringLiteral("Item %1").arg(i));
            widths.insert(titles.last(), c.widths.value(i, c.widths.last()));
        }
        TableTextMeasure measure(widths);
        PCMenuViewController menu;
        menu.setMenuMinWidth(c.minWidth);
        menu.setMenuItems(makeItems(titles));
        menu.view()->show();
        EXPECT_EQ(menu.view()->size(), QSize(c.width, c.height));
        EXPECT_EQ(menu.cellAt(c.count - 1)->menuView()->geometry(), QRect(0, (c.count - 1) * 28, c.width, 28));
        EXPECT_EQ(menu.menuCollectionView()->verticalScrollBar()->maximum() > 0, c.scrolls);
    }
}

TEST(MenuView, aPressReportsItsItemOnceAndNewItemsClearTheSelection)
{
    PCMenuViewController menu;
    MenuRecorder recorder;
    menu.setMenuDelegate(&recorder);
    const auto items = makeItems({QStringLiteral("Music"), QStringLiteral("Photos")});
    menu.setMenuItems(items);
    menu.view()->show();
    QTest::mouseClick(menu.cellAt(1)->menuView(), Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseClick(menu.cellAt(1)->menuView(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(recorder.selected, QList<PCMenuItem*>{items[1].get()});
    EXPECT_EQ(menu.selectionIndex(), 1);
    menu.setMenuItems(items);
    EXPECT_EQ(menu.selectionIndex(), -1);
    EXPECT_EQ(menu.menuCollectionView()->widget()->findChildren<PCMenuItemView*>().size(), 2);
    QTest::mouseClick(menu.cellAt(1)->menuView(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(recorder.selected.size(), 2);
}

TEST(MenuView, anItemWithoutAnIconGivesItsTitleTheIconsPlaceAndATitleChangeShows)
{
    PCMenuViewController menu;
    auto items = makeItems({QStringLiteral("Plain"), QStringLiteral("With icon")});
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    items[1]->setMenuIcon(icon, icon);
    menu.setMenuItems(items);
    PCMenuItemView* plain = menu.cellAt(0)->menuView();
    PCMenuItemView* withIcon = menu.cellAt(1)->menuView();
    EXPECT_FALSE(plain->menuIcon()->isVisibleTo(plain));
    EXPECT_EQ(plain->menuTitle()->x(), plain->menuIcon()->x());
    EXPECT_TRUE(withIcon->menuIcon()->isVisibleTo(withIcon));
    EXPECT_GT(withIcon->menuTitle()->x(), withIcon->menuIcon()->geometry().right());

    items[0]->setMenuTitle(QStringLiteral("Renamed"), Qt::black, Qt::white, Qt::AlignLeft, PCMenuItem::titleAttribute());
    EXPECT_EQ(plain->menuTitle()->text(), QStringLiteral("Renamed"));
}

TEST(MenuView, dropsOfTakenTypesShowTheHoverLookAndReachTheDelegate)
{
    struct Case
    {
        const char* name;
        bool enabled;
        QString type;
        bool delegateTakes;
        bool entered;
        bool accepted;
    };
    const Case cases[] = {
        {"taken type", true, kSongType, true, true, true},
        {"taken type, delegate refuses", true, kSongType, false, true, false},
        {"other type", true, QStringLiteral("text/plain"), true, false, false},
        {"drops off", false, kSongType, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PCMenuViewController menu;
        MenuRecorder recorder;
        recorder.takesDrops = c.delegateTakes;
        menu.setMenuDelegate(&recorder);
        auto items = makeItems({QStringLiteral("Playlist")});
        items[0]->setMenuTitle(QStringLiteral("Playlist"), Qt::black, QColor(40, 175, 225), Qt::AlignLeft,
                               PCMenuItem::titleAttribute());
        items[0]->enableDragDrop(c.enabled);
        items[0]->setDragDropType({kSongType});
        menu.setMenuItems(items);
        PCMenuItemView* view = menu.cellAt(0)->menuView();
        QMimeData data;
        data.setData(c.type, "x");
        QDragEnterEvent enter(QPoint(20, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &enter);
        EXPECT_EQ(enter.isAccepted(), c.entered);
        EXPECT_EQ(view->showsHover(), c.entered);
        if (c.entered) {
            EXPECT_EQ(view->menuTitle()->palette().color(QPalette::WindowText), QColor(40, 175, 225));
            QDropEvent drop(QPointF(20, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view, &drop);
            EXPECT_EQ(drop.isAccepted(), c.accepted);
            EXPECT_EQ(recorder.dropped, QList<PCMenuItem*>{items[0].get()});
            EXPECT_FALSE(view->showsHover());
            EXPECT_EQ(view->menuTitle()->palette().color(QPalette::WindowText), QColor(Qt::black));
        }
    }
}

TEST(ModalWindow, returnAndEscapeGoToTheControllerOnlyWhenItHasThem)
{
    struct Case
    {
        const char* name;
        bool hasOk;
        bool hasCancel;
        Qt::Key key;
        int ok;
        int cancel;
    };
    const Case cases[] = {
        {"Return with ok", true, true, Qt::Key_Return, 1, 0},
        {"Return without ok", false, true, Qt::Key_Return, 0, 0},
        {"Escape with cancel", true, true, Qt::Key_Escape, 0, 1},
        {"Escape without cancel", true, false, Qt::Key_Escape, 0, 0},
        {"another key", true, true, Qt::Key_Space, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PCModalWindow window;
        int ok = 0;
        int cancel = 0;
        if (c.hasOk)
            window.setOkAction([&ok] { ++ok; });
        if (c.hasCancel)
            window.setCancelAction([&cancel] { ++cancel; });
        window.show();
        QTest::keyClick(&window, c.key);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(cancel, c.cancel);
        EXPECT_TRUE(window.isVisible()); // the dialog's own Escape does not run
    }
}

TEST(DialogWindows, areBorderlessTranslucentAndCentreOnTheMainScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    PCModalWindow modal;
    QVWindow plain;
    const std::pair<QDialog*, const char*> windows[] = {{&modal, "PCModalWindow"}, {&plain, "QVWindow"}};
    for (const auto& [window, name] : windows) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(window->testAttribute(Qt::WA_TranslucentBackground));
        window->resize(200, 100);
        if (auto* m = qobject_cast<PCModalWindow*>(window))
            m->center();
        else
            static_cast<QVWindow*>(window)->center();
        EXPECT_EQ(window->pos(), QPoint(screen.x() + (screen.width() - 200) / 2, screen.y() + (screen.height() - 100) / 2));
    }
    // QVWindow keeps the dialog's own Escape.
    plain.show();
    QTest::keyClick(&plain, Qt::Key_Escape);
    EXPECT_FALSE(plain.isVisible());
}
