// The background and overlay views: what each paints (probed at chosen
// points), which clicks they keep, and what they tell their delegates.
#include "DropImageView.h"
#include "OBLControlsTestKit.h"
#include "PCBackgroundView.h"
#include "PCColorView.h"
#include "PCHoverView.h"
#include "PCPhotoView.h"
#include "PCRoundBackgroundView.h"
#include "PCWindowBackgroundView.h"
#include "QVBox.h"
#include "QVDarkView.h"
#include "QVImageView.h"
#include "QVProBackgroundView.h"
#include "QVScrollerBackgroundView.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QColor kWhite(Qt::white);

struct Probe
{
    QPoint at;
    std::function<bool(QColor)> holds;
    const char* what;
};

std::function<bool(QColor)> is(QColor expected)
{
    return [expected](QColor c) { return OBLFlatArtwork::near(c, expected, 2); };
}

// A widget that counts the presses that reach it, or, as an event filter,
// those that reach the widget it watches.
class PressCounter : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
};

class Recorder : public PCBackgroundViewDelegate, public PCPhotoDelegate
{
public:
    explicit Recorder(QWidget* watched = nullptr)
        : m_watched(watched)
    {
    }
    void customSetHidden() override { note("customSetHidden"); }
    void photoCheckDirtyImage() override { note("photoCheckDirtyImage"); }
    void ShowView() override { note("ShowView"); }
    void ViewWillHidden() override { note("ViewWillHidden"); }

    void watch(QWidget* view) { m_watched = view; }
    QStringList calls;

private:
    void note(const char* call)
    {
        calls.append(QString::fromLatin1(call) + (m_watched && m_watched->isVisible() ? " shown" : " hidden"));
    }
    QWidget* m_watched;
};

void press(QWidget* view, Qt::MouseButton button, QPoint at = {5, 5})
{
    QMouseEvent event(QEvent::MouseButtonPress, at, view->mapToGlobal(at), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
}

} // namespace

TEST(controlsBackgroundViews, looks)
{
    OBLFlatArtwork artwork;
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
        std::vector<Probe> probes;
    };
    const QColor fill(10, 120, 200);
    const auto notWhite = [](QColor c) { return c != QColor(Qt::white); };
    const Case cases[] = {
        {"background without a colour", [] { return std::make_unique<PCBackgroundView>(); },
         {{{20, 20}, is(kWhite), "white"}}},
        {"background with a colour",
         [fill] {
             auto view = std::make_unique<PCBackgroundView>();
             view->setBackgroundColor(fill);
             return view;
         },
         {{{20, 20}, is(fill), "its colour"}}},
        {"hover view without a colour", [] { return std::make_unique<PCHoverView>(); },
         {{{20, 20}, is(QColor(240, 240, 240)), "light grey"}}},
        {"hover view with a colour",
         [fill] {
             auto view = std::make_unique<PCHoverView>();
             view->setBgColor(fill);
             return view;
         },
         {{{20, 20}, is(fill), "its colour"}}},
        {"window background", [] { return std::make_unique<PCWindowBackgroundView>(); },
         {{{20, 20}, is(kWhite), "white inside"}, {{0, 0}, notWhite, "corner left out"}}},
        {"round background", [] { return std::make_unique<PCRoundBackgroundView>(); },
         {{{20, 20}, is(kWhite), "white inside"}, {{39, 39}, notWhite, "corner left out"}}},
        {"pro background", [] { return std::make_unique<QVProBackgroundView>(); },
         {{{20, 20}, is(QColor(242, 242, 242)), "panel"},
          {{39, 20}, is(QColor(220, 220, 220)), "right line"},
          {{20, 0}, is(QColor(220, 220, 220)), "top line"},
          {{20, 39}, is(QColor(242, 242, 242)), "bottom row is panel"}}},
        {"colour swatch",
         [fill] {
             auto view = std::make_unique<PCColorView>();
             view->setColor(fill);
             return view;
         },
         {{{20, 20}, is(fill), "its colour"},
          {{38, 30}, [](QColor c) { return c.lightness() < 200; }, "shadow right below"},
          {{1, 1}, [fill](QColor c) { return !OBLFlatArtwork::near(c, fill, 30); }, "inset left clear"}}},
        {"box", [] { return std::make_unique<QVBox>(); },
         {{{20, 0}, is(OBLFlatArtwork::colourOf("bg_content_divide")), "divide on top"},
          {{20, 5}, [](QColor c) { return c != OBLFlatArtwork::colourOf("bg_content_divide"); }, "nothing below"}}},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<QWidget> view = c.make();
        view->resize(40, 40);
        const QImage image = view->grab().toImage();
        for (const Probe& p : c.probes)
            EXPECT_TRUE(p.holds(image.pixelColor(p.at))) << c.name << ": " << p.what << " " << image.pixelColor(p.at).name().toStdString();
    }
}

TEST(controlsBackgroundViews, clicksKeptOrPassed)
{
    struct Case
    {
        const char* name;
        std::function<QWidget*(QWidget* parent)> make;
        Qt::MouseButton button;
        int parentPresses;
    };
    const Case cases[] = {
        {"background swallows", [](QWidget* p) { return new PCBackgroundView(p); }, Qt::LeftButton, 0},
        {"pro background swallows", [](QWidget* p) { return new QVProBackgroundView(p); }, Qt::LeftButton, 0},
        {"hover view passes", [](QWidget* p) { return new PCHoverView(p); }, Qt::LeftButton, 1},
        {"window background in a framed window passes", [](QWidget* p) { return new PCWindowBackgroundView(p); },
         Qt::LeftButton, 1},
    };
    for (const Case& c : cases) {
        PressCounter parent;
        QWidget* view = c.make(&parent);
        view->resize(20, 20);
        QTest::mouseClick(view, c.button, {}, QPoint(5, 5));
        EXPECT_EQ(parent.presses, c.parentPresses) << c.name;
    }
}

TEST(controlsBackgroundViews, darkViewPassesRightClicksToTheNearestImageOrTrackingView)
{
    struct Case
    {
        const char* name;
        int plainLevels; // plain widgets between the dark view and the image view
        bool subclass;
        int reached;
    };
    const Case cases[] = {
        {"image view above", 0, false, 1},
        {"image view the tenth ancestor", 9, false, 1},
        {"image view the eleventh ancestor", 10, false, 0},
        {"a subclass of the image view", 0, true, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QVImageView> image =
            c.subclass ? std::make_unique<DropImageView>() : std::make_unique<QVImageView>();
        PressCounter counter;
        image->installEventFilter(&counter);
        QWidget* parent = image.get();
        for (int i = 0; i < c.plainLevels; ++i)
            parent = new QWidget(parent);
        auto* dark = new QVDarkView(parent);
        dark->resize(10, 10);
        press(dark, Qt::RightButton);
        EXPECT_EQ(counter.presses, c.reached) << c.name;
        image->removeEventFilter(&counter);
    }
}

TEST(controlsBackgroundViews, delegatesToldAroundShowingAndHiding)
{
    struct Case
    {
        const char* name;
        bool photo;
        bool show;
        QStringList calls;
    };
    const Case cases[] = {
        {"background shown", false, true, {"customSetHidden shown"}},
        {"background hidden", false, false, {}},
        {"photo view hidden", true, false, {"photoCheckDirtyImage shown", "ViewWillHidden shown"}},
        {"photo view shown", true, true, {"ShowView hidden", "customSetHidden shown"}},
    };
    for (const Case& c : cases) {
        QWidget window;
        auto* view = c.photo ? new PCPhotoView(&window) : new PCBackgroundView(&window);
        window.show();
        view->setVisible(!c.show);
        auto recorder = std::make_shared<Recorder>(view);
        view->setBackgroundDelegate(recorder);
        if (auto* photo = dynamic_cast<PCPhotoView*>(view))
            photo->setPhotoDelegate(recorder);
        view->setHidden(!c.show);
        EXPECT_EQ(recorder->calls, c.calls) << c.name;
    }
}

TEST(controlsBackgroundViews, wheelScrollsUnlessDisabled)
{
    for (const bool disabled : {false, true}) {
        QVScrollerBackgroundView view;
        view.resize(100, 100);
        auto* content = new QWidget;
        content->resize(80, 1000);
        view.setWidget(content);
        view.setDisableScroll(disabled);
        view.show();
        QWheelEvent wheel(QPointF(50, 50), view.mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view.viewport(), &wheel);
        EXPECT_EQ(view.verticalScrollBar()->value() == 0, disabled) << disabled;
        EXPECT_EQ(view.viewport()->palette().color(QPalette::Window), QColor(242, 242, 242));
    }
}

TEST(controlsBackgroundViews, hoverViewKnowsWhetherTheMouseIsOver)
{
    PCHoverView view;
    view.resize(20, 20);
    EXPECT_FALSE(view.isInside());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), view.mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(view.isInside());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(view.isInside());
}
