// Check boxes, the wrapping check box, the volume button and the switch
// cell: which image shows in each situation, what `checked` reports, where
// a press counts, and how the wrapping one grows downwards.
#include "ButtonEvents.h"
#include "CheckImageTransfer.h"
#include "NSImage_Utility.h"
#include "OBLControlsTestKit.h"
#include "OBLViewFrame.h"
#include "PCCheckBox_LineBreak.h"
#include "PCStdCheckBox.h"
#include "PCSwitchCell.h"
#include "PCVolumeCheckBox.h"

#include <QLabel>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

using namespace buttonevents;

namespace {

QRgb colourOf(const QString& name)
{
    return OBLFlatArtwork::colourOf(name).rgb();
}

QRgb boxOf(PCCheckBox& box)
{
    return probe(box, {8, 10}).rgb();
}

} // namespace

TEST(CheckBoxes, boxImageFollowsStateEnabledFlagAndPointer)
{
    struct Case
    {
        const char* name;
        std::function<void(PCStdCheckBox&)> act;
        const char* image;
        bool checked;
    };
    const Case cases[] = {
        {"fresh", [](PCStdCheckBox&) {}, "icon_checkbox_unchecked", false},
        {"on", [](PCStdCheckBox& b) { b.setState(1); }, "icon_checkbox_checked", true},
        {"off, pointed", [](PCStdCheckBox& b) { enter(b, {8, 10}); }, "icon_checkbox_uncheckedhover", false},
        {"on, pointed", [](PCStdCheckBox& b) { b.setState(1), enter(b, {8, 10}); }, "icon_checkbox_checkedhover",
         true},
        {"on, pointed, left", [](PCStdCheckBox& b) { b.setState(1), enter(b, {8, 10}), leave(b); },
         "icon_checkbox_checked", true},
        {"on, disabled", [](PCStdCheckBox& b) { b.setState(1), b.setEnabled(false); },
         "icon_checkbox_checkeddisable", true},
        {"disabled, then off", [](PCStdCheckBox& b) { b.setEnabled(false), b.setState(0); },
         "icon_checkbox_uncheckeddisable", false},
        {"disabled ignores the pointer", [](PCStdCheckBox& b) { b.setEnabled(false), enter(b, {8, 10}); },
         "icon_checkbox_uncheckeddisable", false},
        {"enabled again", [](PCStdCheckBox& b) { b.setState(1), b.setEnabled(false), b.setEnabled(true); },
         "icon_checkbox_checked", true},
        // A click toggles the box's look, but `checked` follows setState alone.
        {"clicked", [](PCStdCheckBox& b) { press(b, {8, 10}), release(b, {8, 10}); }, "icon_checkbox_checkedhover",
         false},
        {"other state keeps the image", [](PCStdCheckBox& b) { b.setState(1), b.setState(5); },
         "icon_checkbox_checked", false},
    };
    for (const Case& c : cases) {
        OBLFlatArtwork artwork;
        PCStdCheckBox box;
        box.resize(120, 20);
        c.act(box);
        EXPECT_EQ(boxOf(box), colourOf(QString::fromLatin1(c.image))) << c.name;
        EXPECT_EQ(box.checked(), c.checked) << c.name;
    }
}

TEST(CheckBoxes, setStateWhileDisabledWithoutADisabledImageKeepsTheBoxButSetsChecked)
{
    OBLFlatArtwork artwork;
    PCCheckBox box;
    box.resize(60, 20);
    box.setUncheckedImage(imageNamed_2(QStringLiteral("icon_checkbox_unchecked")));
    box.setCheckedImage(imageNamed_2(QStringLiteral("icon_checkbox_checked")));
    box.setState(0);
    box.setEnabled(false);
    box.setState(1);
    EXPECT_EQ(boxOf(box), colourOf(QStringLiteral("icon_checkbox_unchecked")));
    EXPECT_TRUE(box.checked());
    EXPECT_EQ(box.state(), 1);
}

TEST(CheckBoxes, onlyAPressWithinTheTitleAndThirtyTwoCounts)
{
    OBLFlatArtwork artwork;
    OBLFixedTextMeasure measure(10);
    struct Case
    {
        qreal x;
        bool counts;
    };
    // A title 50 wide: presses count up to 82 points in.
    for (const Case& c : {Case{10, true}, Case{80, true}, Case{85, false}, Case{150, false}}) {
        PCStdCheckBox box;
        box.resize(200, 20);
        box.setTitle(QStringLiteral("Music"), QFont());
        QSignalSpy clicked(&box, &QAbstractButton::clicked);
        press(box, {c.x, 10});
        release(box, {c.x, 10});
        EXPECT_EQ(clicked.count(), c.counts ? 1 : 0) << c.x;
        EXPECT_EQ(box.isChecked(), c.counts) << c.x;
    }
}

TEST(CheckBoxes, mouseDownSetStateToggles)
{
    PCCheckBox box;
    for (const auto& [from, to] : {std::pair{0, 1}, {1, 0}, {3, 0}, {-1, 1}}) {
        box.setState(from);
        box.mouseDown_SetState();
        EXPECT_EQ(box.state(), to) << from;
    }
}

TEST(CheckBoxes, wrappingCheckBoxGrowsDownwardsOneLinePerStartedLine)
{
    OBLFlatArtwork artwork;
    OBLFixedTextMeasure measure(1);
    struct Case
    {
        int width;
        int titleWidth;
        int height;
    };
    const Case cases[] = {{200, 175, 20}, {200, 176, 40}, {200, 400, 60}, {200, 0, 20}, {20, 50, 20}};
    for (const Case& c : cases) {
        QWidget parent;
        parent.resize(300, 300);
        auto* control = new PCCheckBox_LineBreak(&parent);
        OBLViewFrame::setFrame(control, QRectF(10, 200, c.width, 20));
        const qreal top = OBLViewFrame::frame(control).top() + OBLViewFrame::frame(control).height();
        control->setTitle(QString(c.titleWidth, QLatin1Char('x')));
        const QRectF frame = OBLViewFrame::frame(control);
        EXPECT_EQ(frame.height(), c.height) << c.titleWidth;
        EXPECT_EQ(frame.y() + frame.height(), top) << "the top edge stays, " << c.titleWidth;
        // The box stays at the top left, 5 in.
        EXPECT_EQ(control->ckb()->geometry(), QRect(5, 0, 20, 20));
        // The title wraps right of the box and inside the control.
        EXPECT_EQ(control->ckbTitle()->geometry(), QRect(30, 0, std::max(0, c.width - 30), c.height));
    }
}

TEST(CheckBoxes, wrappingCheckBoxFontAndPressesOnItsTitle)
{
    OBLFlatArtwork artwork;
    PCCheckBox_LineBreak control;
    control.resize(200, 20);
    EXPECT_EQ(control.fontSize(), 16);
    control.setFont(QString(), 14);
    EXPECT_EQ(control.ckbTitle()->font().pixelSize(), 14);
    EXPECT_EQ(control.ckbTitle()->font().family(), QFont().family());
    control.setFont(QStringLiteral("DejaVu Sans"), 0);
    EXPECT_EQ(control.ckbTitle()->font().pixelSize(), 14);
    EXPECT_EQ(control.ckbTitle()->font().family(), QStringLiteral("DejaVu Sans"));

    int actions = 0;
    QObject target;
    control.setAction(&target, [&] { ++actions; });
    press(control, {100, 10});
    EXPECT_TRUE(control.checked());
    press(*control.ckb(), {8, 10});
    release(*control.ckb(), {8, 10});
    EXPECT_FALSE(control.checked());
    EXPECT_EQ(actions, 2);
    control.setEnabled(false);
    EXPECT_FALSE(control.ckb()->isEnabled());
    EXPECT_FALSE(control.ckbTitle()->isEnabled());
}

TEST(CheckBoxes, volumeLevelsByQuartersAndMute)
{
    struct Case
    {
        double volume;
        int level;
    };
    const Case cases[] = {{0.0, 0}, {0.25, 0}, {0.26, 1}, {0.5, 1}, {0.75, 2}, {0.76, 3}, {1.0, 3}};
    for (const Case& c : cases) {
        OBLFlatArtwork artwork;
        PCVolumeCheckBox volume;
        volume.resize(20, 20);
        volume.setVolume(c.volume);
        EXPECT_EQ(volume.level(), c.level) << c.volume;
        volume.setMute(true);
        EXPECT_EQ(probe(volume, {10, 10}).rgb(), colourOf(QStringLiteral("icon_player_volume_1"))) << c.volume;
        volume.setMute(false);
        EXPECT_EQ(probe(volume, {10, 10}).rgb(), colourOf(QStringLiteral("icon_player_volume_%1").arg(c.level + 1)))
            << c.volume;
    }
}

TEST(CheckBoxes, checkImageTransferNamesThreeStates)
{
    OBLFlatArtwork artwork;
    const std::pair<std::optional<int>, QString> cases[] = {
        {0, QStringLiteral("icon_checkbox_unchecked")},
        {1, QStringLiteral("icon_checkbox_checked")},
        {2, QStringLiteral("icon_checkbox_uncheckeddisable")},
        {3, QString()},
        {std::nullopt, QString()},
    };
    for (const auto& [value, name] : cases) {
        const QImage image = CheckImageTransfer::transformedValue(value);
        EXPECT_EQ(image.isNull(), name.isEmpty()) << value.value_or(-1);
        if (!name.isEmpty()) {
            EXPECT_EQ(image.pixelColor(0, 0).rgb(), colourOf(name));
        }
    }
}

TEST(CheckBoxes, switchCellDrawsItsImageAndLabelsByEnabledFlagAndState)
{
    struct Case
    {
        bool enabled;
        int state;
        const char* image;
        QColor off, on;
    };
    const QColor light(243, 241, 241), green(129, 190, 50), disabled = PCSwitchCell::disabledColor();
    const Case cases[] = {
        {true, 1, "icon_sync_on", light, green},
        {true, 0, "icon_sync_off", light, light},
        {true, -1, "icon_sync_off", light, light},
        {false, 1, "icon_sync_on_disable", disabled, disabled},
        {false, 0, "icon_sync_disable", disabled, disabled},
    };
    for (const Case& c : cases) {
        OBLFlatArtwork artwork;
        artwork.setSize(QStringLiteral("icon_sync_on"), {60, 22});
        PCSwitchCell cell;
        QImage canvas(60, 22, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        {
            QPainter painter(&canvas);
            cell.drawWithFrame(painter, QRectF(0, 0, 60, 22), c.enabled, c.state, QFont());
        }
        EXPECT_EQ(canvas.pixelColor(1, 1).rgb(), colourOf(QString::fromLatin1(c.image))) << c.image;
        const auto [off, on] = cell.labelsFor(c.enabled, c.state);
        EXPECT_EQ(off.text, QStringLiteral("Off"));
        EXPECT_EQ(on.text, QStringLiteral("On"));
        EXPECT_EQ(off.colour, c.off) << c.image;
        EXPECT_EQ(on.colour, c.on) << c.image;
    }
}
