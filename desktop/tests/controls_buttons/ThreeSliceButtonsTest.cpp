// The three-slice buttons driven by the pointer and in code: which slices a
// probe finds after each kind of event, how many clicks went out, and the
// titles and frames their setTitle builds.
#include "ButtonEvents.h"
#include "OBLControlsTestKit.h"
#include "PCButton.h"
#include "PCCommonButton.h"
#include "PCGenerallyButton.h"
#include "PCHoverCommonButton.h"
#include "PCSettingBtn.h"
#include "PCTextColours.h"

#include <QFontMetricsF>
#include <QSignalSpy>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace buttonevents;

namespace {

const QPointF inside(50, 12);
const QPointF outside(150, 12);

struct Step
{
    const char* name;
    bool startEnabled;
    std::function<void(QAbstractButton&)> act;
    QString image; // what the probe finds afterwards
    int clicks;
};

// Runs each row on a fresh button of the kind, probing a point that only
// the image under test covers.
void runRows(const std::function<std::unique_ptr<QAbstractButton>()>& make, QPoint probeAt,
             std::initializer_list<Step> rows)
{
    for (const Step& row : rows) {
        OBLFlatArtwork artwork;
        auto button = make();
        button->setEnabled(row.startEnabled);
        QSignalSpy clicked(button.get(), &QAbstractButton::clicked);
        row.act(*button);
        EXPECT_EQ(probe(*button, probeAt).rgb(), OBLFlatArtwork::colourOf(row.image).rgb()) << row.name;
        EXPECT_EQ(clicked.count(), row.clicks) << row.name;
    }
}

std::unique_ptr<QAbstractButton> sized(std::unique_ptr<QAbstractButton> button, QSize size = {100, 24})
{
    button->resize(size);
    return button;
}

} // namespace

TEST(ThreeSliceButtons, plainButtonSlicesFollowEachKindOfEvent)
{
    const auto make = [] { return sized(std::make_unique<PCGenerallyButton>()); };
    const QString normal = QStringLiteral("btn_normal_middle"), hovered = QStringLiteral("btn_hover_middle"),
                  pushed = QStringLiteral("btn_push_middle"), disabled = QStringLiteral("btn_disable_middle");
    runRows(make, {50, 3},
            {
                {"enter", true, [](QAbstractButton& b) { enter(b, inside); }, hovered, 0},
                {"move", true, [](QAbstractButton& b) { hover(b, inside); }, hovered, 0},
                {"leave", true, [](QAbstractButton& b) { enter(b, inside), leave(b); }, normal, 0},
                {"press", true, [](QAbstractButton& b) { press(b, inside); }, pushed, 0},
                {"release inside", true, [](QAbstractButton& b) { press(b, inside), release(b, inside); }, normal, 1},
                {"release outside", true, [](QAbstractButton& b) { press(b, inside), release(b, outside); }, normal,
                 0},
                {"drag ending outside", true,
                 [](QAbstractButton& b) { press(b, inside), drag(b, outside), release(b, outside); }, normal, 0},
                {"drag coming back inside", true,
                 [](QAbstractButton& b) {
                     press(b, inside), drag(b, outside), drag(b, inside), release(b, inside);
                 },
                 normal, 1},
                {"disabled press", false, [](QAbstractButton& b) { press(b, inside), release(b, inside); }, disabled,
                 0},
                {"disabled enter", false, [](QAbstractButton& b) { enter(b, inside), hover(b, inside); }, normal, 0},
                {"disabled in code keeps hover", true,
                 [](QAbstractButton& b) { enter(b, inside), b.setEnabled(false); }, hovered, 0},
                {"enabled in code keeps disabled", false,
                 [](QAbstractButton& b) { press(b, inside), b.setEnabled(true); }, disabled, 0},
            });
}

TEST(ThreeSliceButtons, capsKeepTheirWidthAndAnyOtherImageStateIsNormal)
{
    OBLFlatArtwork artwork;
    PCButton button;
    button.resize(100, 24);
    button.loadImage(1);
    EXPECT_EQ(probe(button, {2, 12}).rgb(), OBLFlatArtwork::colourOf("btn_hover_left").rgb());
    EXPECT_EQ(probe(button, {97, 12}).rgb(), OBLFlatArtwork::colourOf("btn_hover_right").rgb());
    EXPECT_EQ(probe(button, {8, 12}).rgb(), OBLFlatArtwork::colourOf("btn_hover_middle").rgb());
    button.loadImage(7);
    EXPECT_EQ(probe(button, {2, 12}).rgb(), OBLFlatArtwork::colourOf("btn_normal_left").rgb());
    EXPECT_EQ(probe(button, {50, 12}).rgb(), OBLFlatArtwork::colourOf("btn_normal_middle").rgb());
}

TEST(ThreeSliceButtons, commonButtonsFollowPointerStateAndEnabledFlag)
{
    const QString plain = QStringLiteral("btn-center-disable"), deleted = QStringLiteral("btn-del-center-disable"),
                  action = QStringLiteral("btn-center-normal");
    runRows([] { return sized(std::make_unique<PCCommonButton>()); }, {50, 3},
            {
                {"press", true, [](QAbstractButton& b) { press(b, inside); }, plain, 0},
                {"click toggles", true, [](QAbstractButton& b) { press(b, inside), release(b, inside); }, plain, 1},
                {"disabled", false, [](QAbstractButton&) {}, deleted, 0},
                {"disabled press", false, [](QAbstractButton& b) { press(b, inside); }, deleted, 0},
                {"enabled again", false, [](QAbstractButton& b) { b.setEnabled(true); }, plain, 0},
                {"mixed, enabled again", false,
                 [](QAbstractButton& b) {
                     static_cast<PCCommonButton&>(b).setControlState(-1);
                     b.setEnabled(true);
                 },
                 deleted, 0},
            });
    runRows([] { return sized(std::make_unique<PCHoverCommonButton>()); }, {50, 3},
            {
                {"enter", true, [](QAbstractButton& b) { enter(b, inside); }, action, 0},
                {"drag ending outside", true,
                 [](QAbstractButton& b) { press(b, inside), drag(b, outside), release(b, outside); }, action, 0},
                {"disabled", false, [](QAbstractButton&) {}, deleted, 0},
                {"state on", true, [](QAbstractButton& b) { static_cast<PCHoverCommonButton&>(b).setState(1); },
                 action, 0},
            });
}

TEST(ThreeSliceButtons, commonButtonTitlesFollowTheEnabledFlagButNotInMixedState)
{
    OBLFlatArtwork artwork;
    PCCommonButton common;
    common.setTitle(QStringLiteral("Close"));
    EXPECT_EQ(common.cell().attributedTitle().colour, QColor(Qt::black));
    common.setEnabled(false);
    EXPECT_EQ(common.cell().attributedTitle().colour, QColor(Qt::white));
    common.setControlState(-1);
    common.setEnabled(true);
    EXPECT_EQ(common.cell().attributedTitle().colour, QColor(Qt::white));

    PCHoverCommonButton action;
    action.setTitle(QStringLiteral("Repair"));
    for (const int state : {1, 0}) {
        action.setState(state);
        EXPECT_EQ(action.cell().attributedTitle().colour, QColor(Qt::white));
    }
    action.setEnabled(false);
    EXPECT_EQ(action.cell().attributedTitle().colour, QColor(Qt::white));
}

TEST(ThreeSliceButtons, settingButtonShowsHoverWhilePointedOrPressedAndDisabledOnlyWhenAsked)
{
    const QString normal = QStringLiteral("settings_normal"), hovered = QStringLiteral("settings_hover");
    runRows([] { return sized(std::make_unique<PCSettingBtn>(), {48, 48}); }, {24, 24},
            {
                {"enter", true, [](QAbstractButton& b) { enter(b, {24, 24}); }, hovered, 0},
                {"leave", true, [](QAbstractButton& b) { enter(b, {24, 24}), leave(b); }, normal, 0},
                {"press", true, [](QAbstractButton& b) { press(b, {24, 24}); }, hovered, 0},
                {"release", true, [](QAbstractButton& b) { press(b, {24, 24}), release(b, {24, 24}); }, normal, 1},
                {"disabled", false, [](QAbstractButton& b) { press(b, {24, 24}); }, normal, 0},
                {"asked for disabled", true, [](QAbstractButton& b) { static_cast<PCSettingBtn&>(b).loadImage(3); },
                 QStringLiteral("settings_disable"), 0},
            });
}

TEST(ThreeSliceButtons, generallyButtonTitleIsBlackGreyWhenDisabled)
{
    OBLFlatArtwork artwork;
    PCGenerallyButton button;
    button.resize(100, 24);
    button.setTitle(QStringLiteral("OK"));
    EXPECT_EQ(button.cell().attributedTitle().colour, QColor(Qt::black));
    button.setEnabled(false);
    EXPECT_EQ(button.cell().attributedTitle().colour, PCTextColours::disabled());
    button.setEnabled(true);
    EXPECT_EQ(button.cell().attributedTitle().colour, QColor(Qt::black));
    // The title's letters sit on the middle slice, the slice shows around them.
    EXPECT_EQ(probe(button, {20, 3}).rgb(), OBLFlatArtwork::colourOf("btn_normal_middle").rgb());
}

TEST(ThreeSliceButtons, generallyButtonGrowsToItsTitleOrTakesItAsToolTip)
{
    struct Case
    {
        const char* name;
        bool autoResize;
        int align;
        int titleWidth;
        QRect frame;
        bool toolTip;
    };
    const Case cases[] = {
        {"title fits with room", true, 0, 60, {50, 0, 100, 24}, false},
        {"grows from the left edge", true, 0, 80, {50, 0, 110, 24}, false},
        {"grows about the centre", true, 1, 80, {45, 0, 110, 24}, false},
        {"grows from the right edge", true, 2, 80, {40, 0, 110, 24}, false},
        {"unknown align keeps the frame", true, 5, 80, {50, 0, 100, 24}, false},
        {"without auto-resize a wide title is the tool tip", false, 0, 110, {50, 0, 100, 24}, true},
        {"without auto-resize a narrow one is not", false, 0, 90, {50, 0, 100, 24}, false},
    };
    OBLFlatArtwork artwork;
    OBLFixedTextMeasure measure(10);
    for (const Case& c : cases) {
        PCGenerallyButton button;
        button.setGeometry(50, 0, 100, 24);
        button.setIsAutoResize(c.autoResize);
        button.setAutoResizeAlign(c.align);
        const QString title(c.titleWidth / 10, QLatin1Char('x'));
        button.setTitle(title);
        EXPECT_EQ(button.geometry(), c.frame) << c.name;
        EXPECT_EQ(button.toolTip(), c.toolTip ? title : QString()) << c.name;
    }

    // A later, shorter title leaves the tool tip in place.
    PCGenerallyButton button;
    button.setGeometry(0, 0, 100, 24);
    button.setTitle(QString(11, QLatin1Char('y')));
    button.setTitle(QStringLiteral("y"));
    EXPECT_EQ(button.toolTip(), QString(11, QLatin1Char('y')));
}

TEST(ThreeSliceButtons, generallyButtonMeasuresItsTitleInTheRealFont)
{
    OBLFlatArtwork artwork;
    PCGenerallyButton button;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    button.setFont(font);
    button.setGeometry(0, 0, 40, 24);
    button.setIsAutoResize(true);
    const QString title = QStringLiteral("Synchronize");
    button.setTitle(title);
    const qreal advance = QFontMetricsF(font).horizontalAdvance(title);
    EXPECT_GT(advance, 40);
    EXPECT_NEAR(button.width(), advance + 30, 1);
}
