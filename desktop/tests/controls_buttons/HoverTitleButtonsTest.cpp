// The one-image and text-only buttons and the white panel: images shown
// after a click, the standard button's fitted frame, the main tab's titles,
// underline and title-only presses, and the panel's open top.
#include "ButtonEvents.h"
#include "NSImage_Utility.h"
#include "OBLControlsTestKit.h"
#include "PCHoverButton.h"
#include "PCMainTitleButton.h"
#include "PCStdButton.h"
#include "PCStdTitleButton.h"
#include "QVWhiteBackgroundView.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace buttonevents;

namespace {

QRgb colourOf(const char* name)
{
    return OBLFlatArtwork::colourOf(QString::fromLatin1(name)).rgb();
}

} // namespace

TEST(HoverButtons, hoverButtonGoesBackToNormalOnlyAfterAClickWithADownImageOrAfterADrag)
{
    struct Case
    {
        const char* name;
        bool withDownImage;
        bool drags;
        const char* shownAfter;
    };
    const Case cases[] = {
        {"click without a down image keeps the image", false, false, "back_hover"},
        {"click with a down image shows normal", true, false, "back_normal"},
        {"drag ending outside shows normal", false, true, "back_normal"},
    };
    for (const Case& c : cases) {
        OBLFlatArtwork artwork;
        PCHoverButton button;
        button.resize(16, 16);
        button.setNormalImage(imageNamed_2(QStringLiteral("back_normal")));
        button.setHoverImage(imageNamed_2(QStringLiteral("back_hover")));
        if (c.withDownImage)
            button.setDownImage(imageNamed_2(QStringLiteral("back_push")));
        button.setImage(button.hoverImage());
        // The button itself never swaps to its hover or pressed image.
        enter(button, {8, 8});
        press(button, {8, 8});
        EXPECT_EQ(probe(button, {8, 8}).rgb(), colourOf("back_hover")) << c.name;
        if (c.drags)
            drag(button, {40, 8});
        release(button, c.drags ? QPointF(40, 8) : QPointF(8, 8));
        EXPECT_EQ(probe(button, {8, 8}).rgb(), colourOf(c.shownAfter)) << c.name;
    }
}

TEST(HoverButtons, standardButtonFitsItsTitleAndStretchesItsArtwork)
{
    struct Case
    {
        const char* name;
        bool autoResize;
        int align;
        QRect frame;
    };
    const Case cases[] = {
        {"about the centre", true, 1, {90, 0, 100, 24}},
        {"from the left edge", true, 0, {100, 0, 100, 24}},
        {"from the right edge", true, 2, {80, 0, 100, 24}},
        {"without auto-resize", false, 1, {100, 0, 80, 24}},
    };
    OBLFlatArtwork artwork;
    OBLFixedTextMeasure measure(10);
    for (const Case& c : cases) {
        PCStdButton button;
        button.setGeometry(100, 0, 80, 24);
        button.setIsAutoResize(c.autoResize);
        button.setAutoResizeAlign(c.align);
        button.setTitle(QStringLiteral("1234567"));
        EXPECT_EQ(button.geometry(), c.frame) << c.name;
        EXPECT_EQ(button.attributedTitle().colour, QColor(Qt::black)) << c.name;
        EXPECT_TRUE(button.toolTip().isEmpty()) << c.name;
    }
    PCStdButton button;
    button.setGeometry(0, 0, 40, 24);
    button.setIsAutoResize(true);
    button.setTitle(QStringLiteral("1234567"));
    // Stretched over the whole widened button, corners included.
    EXPECT_EQ(probe(button, {1, 1}).rgb(), colourOf("icon_butn_normal"));
    EXPECT_EQ(probe(button, {98, 22}).rgb(), colourOf("icon_butn_normal"));
}

TEST(TitleButtons, standardTitleButtonIsBlueWhilePointedAndKeepsThatLookForANewTitle)
{
    OBLFlatArtwork artwork;
    PCStdTitleButton button;
    button.resize(80, 20);
    button.setTitle(QStringLiteral("More"));
    EXPECT_EQ(button.attributedTitle().colour, QColor(48, 48, 48));
    enter(button, {5, 5});
    EXPECT_TRUE(button.isHover());
    EXPECT_EQ(button.attributedTitle().colour, QColor(40, 175, 225));
    button.setTitle(QStringLiteral("Less"));
    EXPECT_EQ(button.attributedTitle().text, QStringLiteral("Less"));
    EXPECT_EQ(button.attributedTitle().colour, QColor(40, 175, 225));
    leave(button);
    EXPECT_EQ(button.attributedTitle().colour, QColor(48, 48, 48));
}

TEST(TitleButtons, mainTabTitlesAndUnderlineFollowStateEnabledFlagAndColours)
{
    const QColor white(Qt::white), blue(40, 175, 225), grey(168, 168, 168), red(Qt::red), green(Qt::green);
    struct Case
    {
        const char* name;
        QColor normal, highlight;
        bool isNormal;
        std::function<void(PCMainTitleButton&)> act;
        QColor title;
        bool underline;
    };
    const Case cases[] = {
        {"enabled, off", {}, {}, false, [](PCMainTitleButton& b) { b.setState(0); }, white, false},
        {"selected, no highlight colour", red, {}, false, [](PCMainTitleButton& b) { b.setState(1); }, blue, true},
        {"selected, own colours", red, green, false, [](PCMainTitleButton& b) { b.setState(1); }, green, true},
        {"own normal colour", red, green, false, [](PCMainTitleButton& b) { b.setState(0); }, red, false},
        {"disabled, off", {}, {}, false, [](PCMainTitleButton& b) { b.setEnabled(false), b.setState(0); }, grey,
         false},
        {"disabled, then selected", {}, {}, false, [](PCMainTitleButton& b) { b.setEnabled(false), b.setState(1); },
         blue, true},
        {"selected, then disabled", {}, {}, false, [](PCMainTitleButton& b) { b.setState(1), b.setEnabled(false); },
         grey, true},
        {"a normal button ignores its state", {}, {}, true, [](PCMainTitleButton& b) { b.setState(1); }, white,
         false},
    };
    for (const Case& c : cases) {
        OBLFlatArtwork artwork;
        PCMainTitleButton tab;
        tab.resize(120, 40);
        tab.setIsNormal(c.isNormal);
        tab.setTitleColor(c.normal, c.highlight);
        tab.setTitle(QStringLiteral("Music"), QFont(), 0);
        c.act(tab);
        EXPECT_EQ(tab.attributedTitle().colour, c.title) << c.name;
        const QColor strip = probe(tab, {60, 38});
        EXPECT_EQ(strip.rgb() == colourOf("mainButtonLine"), c.underline) << c.name;
    }
}

TEST(TitleButtons, aPressOnTheMainTabCountsOnlyOnItsTitle)
{
    struct Case
    {
        int alignment;
        qreal x;
        bool toggles;
    };
    // The title is 50 wide in a tab 200 wide.
    const Case cases[] = {
        {0, 55, true}, {0, 65, false}, {1, 160, true}, {1, 140, false}, {2, 100, true}, {2, 70, false},
    };
    OBLFlatArtwork artwork;
    OBLFixedTextMeasure measure(10);
    for (const Case& c : cases) {
        PCMainTitleButton tab;
        tab.resize(200, 40);
        tab.setTitle(QStringLiteral("Files"), QFont(), c.alignment);
        press(tab, {c.x, 20});
        release(tab, {c.x, 20});
        EXPECT_EQ(tab.isChecked(), c.toggles) << c.alignment << " at " << c.x;
    }
}

TEST(TitleButtons, mainTabWithAutoResizeIsItsTitlePlusTen)
{
    OBLFixedTextMeasure measure(10);
    PCMainTitleButton tab;
    tab.setGeometry(10, 5, 200, 40);
    tab.setIsAutoResize(true);
    tab.setTitle(QStringLiteral("Home"), QFont(), 0);
    EXPECT_EQ(tab.geometry(), QRect(10, 5, 50, 40));
}

TEST(WhiteBackground, framedOnThreeSidesWithTheTopOpen)
{
    QVWhiteBackgroundView view;
    view.resize(60, 40);
    const QRgb white = QColor(Qt::white).rgb(), border = QColor(220, 220, 220).rgb();
    struct Probe
    {
        const char* where;
        QPoint at;
        QRgb colour;
    };
    const Probe probes[] = {
        {"inside", {30, 20}, white}, {"top edge", {30, 0}, white},     {"left edge", {0, 20}, border},
        {"right edge", {59, 20}, border}, {"bottom edge", {30, 39}, border}, {"top left corner", {0, 0}, border},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(probe(view, p.at).rgb(), p.colour) << p.where;
}
