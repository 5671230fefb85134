// Pop-up windows over a parent window: presses outside and inside, keys,
// the keyboard left alone, and no filter left behind however one ends.
#include "MenusTestSupport.h"
#include "PCPopupMouseEnteredWindow.h"
#include "PCPopupWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Counts what reaches it.
class Target : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    int presses = 0;
    QList<int> keys;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        QLineEdit::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        keys.append(event->key());
        QLineEdit::keyPressEvent(event);
    }
};

struct Recorder : PCPopupWindowDelegate
{
    bool takesOver = false;
    int dismissed = 0;
    int dismissedWhenError = 0;
    void popWindowDismissed(PCPopupWindow*) override { ++dismissed; }
    bool answersPopWindowDismissedWhenError() const override { return takesOver; }
    void popWindowDismissedWhenError(PCPopupWindow*) override { ++dismissedWhenError; }
};

enum class Kind { Popup, PopupTakenOver, MouseEntered };

struct Scene
{
    QWidget parent;
    Target* below = new Target(&parent);
    Recorder recorder;
    QPointer<OBLAttachedWindow> popup;
    QLabel* content = new QLabel(QStringLiteral("tip"));

    explicit Scene(Kind kind, bool giveupFocus = true)
    {
        parent.setGeometry(100, 100, 400, 300);
        below->setGeometry(10, 250, 100, 30);
        parent.show();
        parent.activateWindow();
        waitFor([this] { return parent.isActiveWindow(); });
        below->setFocus();
        content->resize(80, 40);
        if (kind == Kind::MouseEntered) {
            auto* window = new PCPopupMouseEnteredWindow(content, QPoint(200, 100), &parent,
                                                         PCPopupMouseEnteredWindow::SideTop, 6);
            popup = window;
            window->runModal(&parent);
        } else {
            auto* window = new PCPopupWindow(content, QPoint(200, 100), &parent, PCPopupWindow::SideTop, 6);
            recorder.takesOver = kind == Kind::PopupTakenOver;
            window->setPopupWindowDelegate(&recorder);
            window->setGiveupFocus(giveupFocus);
            popup = window;
            window->runModal(&parent);
        }
        waitFor([this] { return popup->isVisible(); });
    }
    ~Scene()
    {
        if (auto* window = qobject_cast<PCPopupWindow*>(popup.data()))
            window->setPopupWindowDelegate(nullptr);
        delete popup.data();
    }
    bool closed() const { return !popup || !popup->isVisible(); }
};

} // namespace

TEST(PopupWindow, aPressOutsideClosesAndStopsThereUnlessTheDelegateTakesOver)
{
    struct Case
    {
        const char* name;
        Kind kind;
        bool inside;
        bool viaWindow; // as the window system delivers it: window first, then widget
        bool closes;
        int reachesBelow;
        int delegateTold;
    };
    const Case cases[] = {
        {"outside", Kind::Popup, false, false, true, 0, 0},
        {"outside, window system", Kind::Popup, false, true, true, 0, 0},
        {"outside, tip bubble", Kind::MouseEntered, false, false, true, 0, 0},
        {"outside, tip bubble, window system", Kind::MouseEntered, false, true, true, 0, 0},
        {"outside, delegate takes over", Kind::PopupTakenOver, false, false, false, 1, 1},
        {"outside, delegate takes over, window system", Kind::PopupTakenOver, false, true, false, 1, 1},
        {"inside", Kind::Popup, true, false, false, 0, 0},
        {"inside, tip bubble", Kind::MouseEntered, true, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(c.kind);
        if (c.viaWindow)
            QTest::mouseClick(scene.parent.windowHandle(), Qt::LeftButton, {}, scene.below->geometry().center());
        else if (c.inside)
            QTest::mouseClick(scene.content, Qt::LeftButton, {}, QPoint(10, 10));
        else
            QTest::mouseClick(scene.below, Qt::LeftButton, {}, QPoint(10, 10));
        drainQueued();
        EXPECT_EQ(scene.closed(), c.closes);
        EXPECT_EQ(scene.below->presses, c.reachesBelow);
        EXPECT_EQ(scene.recorder.dismissedWhenError, c.delegateTold);
        if (c.kind != Kind::MouseEntered) {
            EXPECT_EQ(scene.recorder.dismissed, c.closes ? 1 : 0);
        }
    }
}

TEST(PopupWindow, escapeAndReturnCloseAndStillReachTheFocusWidget)
{
    struct Case
    {
        const char* name;
        Kind kind;
        Qt::Key key;
        bool closes;
    };
    const Case cases[] = {
        {"Escape", Kind::Popup, Qt::Key_Escape, true},
        {"Return", Kind::Popup, Qt::Key_Return, true},
        {"another key", Kind::Popup, Qt::Key_A, false},
        {"Escape, tip bubble", Kind::MouseEntered, Qt::Key_Escape, true},
        {"Escape, delegate takes over", Kind::PopupTakenOver, Qt::Key_Escape, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(c.kind);
        QTest::keyClick(scene.below, c.key);
        drainQueued();
        EXPECT_EQ(scene.closed(), c.closes);
        EXPECT_EQ(scene.below->keys, QList<int>{c.key});
    }
}

TEST(PopupWindow, givingUpFocusLeavesTheFocusWindowAlone)
{
    struct Case
    {
        const char* name;
        bool giveupFocus;
        bool popupActive;
    };
    const Case cases[] = {{"gives up focus", true, false}, {"takes focus", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(Kind::Popup, c.giveupFocus);
        if (c.popupActive) {
            EXPECT_TRUE(waitFor([&scene] { return scene.popup->isActiveWindow(); }));
            continue;
        }
        drainQueued();
        EXPECT_EQ(QGuiApplication::focusWindow(), scene.parent.windowHandle());
        EXPECT_TRUE(scene.parent.isActiveWindow());
        EXPECT_EQ(QApplication::focusWidget(), scene.below);
    }
}

TEST(PopupWindow, noFilterStaysBehindHoweverThePopupEnds)
{
    struct Case
    {
        const char* name;
        Kind kind;
        std::function<void(OBLAttachedWindow&)> end;
        int dismissed;
    };
    const Case cases[] = {
        {"close", Kind::Popup, [](OBLAttachedWindow& w) { w.close(); }, 1},
        {"stopModal", Kind::Popup, [](OBLAttachedWindow& w) { static_cast<PCPopupWindow&>(w).stopModal(); }, 1},
        {"stopModal, tip bubble", Kind::MouseEntered,
         [](OBLAttachedWindow& w) { static_cast<PCPopupMouseEnteredWindow&>(w).stopModal(); }, 0},
        {"destroyed while shown", Kind::Popup, [](OBLAttachedWindow& w) { delete &w; }, 0},
        {"tip bubble destroyed while shown", Kind::MouseEntered, [](OBLAttachedWindow& w) { delete &w; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(c.kind);
        ASSERT_TRUE(scene.popup->hasEventMonitor());
        c.end(*scene.popup);
        if (scene.popup) {
            EXPECT_FALSE(scene.popup->hasEventMonitor());
        }
        EXPECT_TRUE(waitFor([&scene] { return scene.popup.isNull(); })); // closing deletes it
        QTest::mouseClick(scene.below, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::keyClick(scene.below, Qt::Key_Escape);
        EXPECT_EQ(scene.below->presses, 1);
        EXPECT_EQ(scene.below->keys, QList<int>{Qt::Key_Escape});
        EXPECT_EQ(scene.recorder.dismissed, c.dismissed);
    }
}

TEST(PopupWindow, aPopupHiddenWithItsParentLetsPressesPass)
{
    Scene scene(Kind::Popup);
    scene.popup->hide();
    QTest::mouseClick(scene.below, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(scene.below->presses, 1);
    EXPECT_FALSE(scene.popup.isNull());
    EXPECT_EQ(scene.recorder.dismissed, 0);
}

// Nothing behind a pop-up shows through it (without a compositor such
// pixels are black): the window is opaque, its body square and filled to
// the corners, and its shape (body and arrow) comes from a mask.
TEST(PopupWindow, aPopupIsOpaqueAndSquareAndShapedByItsMask)
{
    for (const Kind kind : {Kind::Popup, Kind::MouseEntered}) {
        SCOPED_TRACE(int(kind));
        Scene scene(kind);
        OBLAttachedWindow* popup = scene.popup;
        popup->setBackgroundColor(QColor(250, 240, 200));
        popup->setBorderColor(QColor(250, 240, 200));
        popup->setCornerRadius(5.0);
        popup->setArrowHeight(15.0);
        popup->setArrowBaseWidth(15.0);
        popup->resize(popup->size() + QSize(1, 1));
        popup->resize(popup->size() - QSize(1, 1));
        EXPECT_FALSE(popup->testAttribute(Qt::WA_TranslucentBackground));
        const QImage drawn = popup->grab().toImage();
        // The arrow points down at the point: the body's corners are at the top
        // and just above the arrow's strip.
        const int bodyBottom = popup->height() - 15 - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(popup->width() - 1, 0), QPoint(0, bodyBottom),
                                    QPoint(popup->width() - 1, bodyBottom)}) {
            SCOPED_TRACE(corner.x() * 1000 + corner.y());
            EXPECT_EQ(drawn.pixelColor(corner), QColor(250, 240, 200));
            EXPECT_TRUE(popup->mask().contains(corner));
        }
        // Beside the arrow is outside the window; its tip is inside.
        EXPECT_FALSE(popup->mask().contains(QPoint(1, popup->height() - 2)));
        EXPECT_TRUE(popup->mask().contains(QPoint(popup->width() / 2, popup->height() - 3)));
    }
}
