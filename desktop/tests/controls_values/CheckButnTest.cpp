// The action list's check buttons: definitions by tag, looks per event kind,
// the tool tip's threshold, and enabling from a worker.
#include "OBLControlsTestKit.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "QVCheckButn.h"
#include "QVCheckButnDefine.h"
#include "QueueTestSupport.h"

#include <QFontMetricsF>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {

struct Tag
{
    int tag;
    const char* titleKey;
    const char* normal;
    const char* hover;
    const char* disable;
};

const Tag kTags[] = {
    {0, "Delete", "delete_normal", "delete_hover", "delete_disable"},
    {1, "Menu_Rename", "MiniEdit_normal", "MiniEdit_hover", "MiniEdit_disable"},
    {2, "Tips_For_Sendtophone", "addMiniPhone_normal", "addMiniPhone_hover", "addMiniPhone_disable"},
    {3, "Tips_For_Removefromphone", "removeMiniPhone_normal", "removeMiniPhone_hover", "removeMiniPhone_disable"},
    {4, "RightMenu_RotateLeft", "MiniRotateLeft_normal", "MiniRotateLeft_hover", "MiniRotateLeft_disable"},
    {5, "RightMenu_RotateRight", "MiniRotateRight_normal", "MiniRotateRight_hover", "MiniRotateRight_disable"},
    {6, "RightMenu_Crop", "MiniCrop_normal", "MiniCrop_hover", "MiniCrop_disable"},
    {7, "Tips_For_BestShot", "Burst_normal", "Burst_hover", "Burst_disable"},
    {8, "Tips_For_Cover", "icon_covershot_normal", "icon_covershot_hover", "icon_covershot_disable"},
    {9, "Save_Frame_Success_Title", "quova_save_normal", "quova_save_hover", "quova_save_disable"},
    {10, "Add_Folder", "AddTopBtnNormal", "AddTopBtnHover", "AddTopBtnDisable"},
};

QFont listFont()
{
    QFont font;
    font.setPixelSize(19);
    return font;
}

// The action list's frame for its first entry in a list 300 wide.
std::unique_ptr<QVCheckButn> makeButton(int tag, int width = 266)
{
    auto button = std::make_unique<QVCheckButn>();
    button->resize(width, 28);
    button->setTag(tag, listFont());
    return button;
}

QRgb iconProbe(QVCheckButn& button)
{
    return probe(button, QPoint(5, 14)).rgba();
}

QRgb art(const QString& name)
{
    return OBLFlatArtwork::colourOf(name).rgba();
}

class Receiver : public QObject
{
public:
    QList<int> tags;
    QVCheckButn::Selector selector()
    {
        return [this](QVCheckButn* sender) { tags.append(sender->tag()); };
    }
};

// The enabled changes a widget went through, in order.
class EnabledChanges : public QObject
{
public:
    explicit EnabledChanges(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    QList<bool> seen;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange)
            seen.append(m_widget->isEnabled());
        return false;
    }

private:
    QWidget* m_widget;
};

} // namespace

TEST(controlsValuesCheckButn, eachTagLoadsItsTitleAndIconsAndAnUnknownTagShowsNothing)
{
    OBLFlatArtwork artwork;
    OBLFixedTextMeasure measure;
    for (const Tag& row : kTags) {
        const QVariantMap definition = QVCheckButnDefine::loadButn(row.tag);
        const QString title = OBLLocalization::localizedString(QString::fromLatin1(row.titleKey));
        EXPECT_EQ(definition.size(), 4) << row.tag;
        EXPECT_EQ(definition.value(QStringLiteral("title")).toString(), title) << row.tag;
        EXPECT_EQ(definition.value(QStringLiteral("hoverImage")).toString(), QString::fromLatin1(row.hover));
        EXPECT_EQ(definition.value(QStringLiteral("disableImage")).toString(), QString::fromLatin1(row.disable));

        const auto button = makeButton(row.tag);
        EXPECT_EQ(button->title(), QStringLiteral("  ") + title) << row.tag;
        EXPECT_EQ(button->accessibleName(), title) << row.tag;
        EXPECT_EQ(button->titleColor(), QVCheckButn::normalColor) << row.tag;
        EXPECT_EQ(iconProbe(*button), art(QString::fromLatin1(row.normal))) << row.tag;
        EXPECT_EQ(button->hoverImage().pixel(0, 0), art(QString::fromLatin1(row.hover)));
        EXPECT_EQ(button->disableImage().pixel(0, 0),
                  art(QString::fromLatin1(row.disable)));
    }
    for (const int unknown : {-1, 11, 1000}) {
        EXPECT_TRUE(QVCheckButnDefine::loadButn(unknown).isEmpty()) << unknown;
        const auto button = makeButton(unknown);
        EXPECT_TRUE(button->title().isEmpty()) << unknown;
        EXPECT_TRUE(button->text().isEmpty()) << unknown;
        EXPECT_TRUE(button->normalImage().isNull() && button->hoverImage().isNull()
                    && button->disableImage().isNull())
            << unknown;
        EXPECT_TRUE(button->toolTip().isEmpty()) << unknown;
        button->setAttribute(Qt::WA_TranslucentBackground);
        EXPECT_EQ(qAlpha(iconProbe(*button)), 0) << unknown;
    }
}

TEST(controlsValuesCheckButn, aTitleGetsItsToolTipFromExactlyTheRoomTheIconLeaves)
{
    OBLFlatArtwork artwork;
    OBLFixedTextMeasure measure;
    const QString title = QStringLiteral("  ") + OBLLocalization::localizedString(QStringLiteral("Save_Frame_Success_Title"));
    const int iconWidth = imageNamed_2(QStringLiteral("quova_save_normal")).width();
    const int textWidth = 7 * int(title.size());
    struct Case
    {
        int width;
        bool tip;
    } cases[] = {{textWidth + iconWidth, true}, {textWidth + iconWidth + 1, false}, {textWidth, true}};
    for (const Case& c : cases) {
        const auto button = makeButton(9, c.width);
        EXPECT_EQ(button->toolTip(), c.tip ? title : QString()) << c.width;
        // A text that fits leaves the tool tip alone; none leaves it alone too.
        button->setToolTipString(QStringLiteral("x"), listFont());
        button->setToolTipString(QString(), listFont());
        EXPECT_EQ(button->toolTip(), c.tip ? title : QString()) << c.width;
    }
}

TEST(controlsValuesCheckButn, theRealFontDecidesTheToolTip)
{
    OBLFlatArtwork artwork;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(19);
    const QString title = QStringLiteral("  ") + OBLLocalization::localizedString(QStringLiteral("Tips_For_Removefromphone"));
    const qreal measured = QFontMetricsF(font).horizontalAdvance(title);
    ASSERT_GT(measured, 40);
    const int iconWidth = imageNamed_2(QStringLiteral("removeMiniPhone_normal")).width();
    for (const auto& [width, tip] : {std::pair{int(measured) + iconWidth, true}, {int(measured) + iconWidth + 2, false}}) {
        QVCheckButn button;
        button.resize(width, 28);
        button.setTag(3, font);
        EXPECT_EQ(button.toolTip().isEmpty(), !tip) << width;
    }
}

TEST(controlsValuesCheckButn, looksStateAndActionFollowEachEventKind)
{
    OBLFlatArtwork artwork;
    OBLFixedTextMeasure measure;
    const QRgb normal = art(QStringLiteral("delete_normal"));
    const QRgb hover = art(QStringLiteral("delete_hover"));
    const QRgb disable = art(QStringLiteral("delete_disable"));
    enum Kind { Click, ClickTwice, ClickBeyondZone, PressInReleaseBeyond, DisabledPress, NoSelector,
                EnableWhileOn, EnableWhileOff, Disable, StateWhileDisabled };
    struct Case
    {
        const char* name;
        Kind kind;
        int state;
        QRgb icon;
        QColor title;
        int sent;
    } cases[] = {
        {"click in the zone", Click, 1, hover, QVCheckButn::hoverColor, 1},
        {"second click", ClickTwice, 0, hover, QVCheckButn::hoverColor, 2},
        {"click beyond title + 32", ClickBeyondZone, 0, normal, QVCheckButn::normalColor, 0},
        {"press in, release beyond", PressInReleaseBeyond, 0, hover, QVCheckButn::hoverColor, 1},
        {"press while disabled", DisabledPress, 0, disable, QVCheckButn::disableColor, 0},
        {"target without selector", NoSelector, 1, hover, QVCheckButn::hoverColor, 0},
        {"enabled while on", EnableWhileOn, 1, hover, QVCheckButn::hoverColor, 0},
        {"enabled while off", EnableWhileOff, 0, normal, QVCheckButn::normalColor, 0},
        {"disabled", Disable, 0, disable, QVCheckButn::disableColor, 0},
        {"state set while disabled", StateWhileDisabled, 1, disable, QVCheckButn::disableColor, 0},
    };
    for (const Case& c : cases) {
        const auto button = makeButton(0);
        Receiver receiver;
        button->setAction(c.kind == NoSelector ? QVCheckButn::Selector() : receiver.selector(), &receiver);
        // "  Delete" with 7 points a letter: the zone ends at 7 * 8 + 32.
        const int zoneEnd = 7 * int(button->title().size()) + 32;
        const QPoint inside(30, 14);
        const QPoint beyond(zoneEnd + 4, 14);
        switch (c.kind) {
        case Click:
        case NoSelector:
            QTest::mouseClick(button.get(), Qt::LeftButton, {}, inside);
            break;
        case ClickTwice:
            QTest::mouseClick(button.get(), Qt::LeftButton, {}, inside);
            QTest::mouseClick(button.get(), Qt::LeftButton, {}, inside);
            break;
        case ClickBeyondZone:
            QTest::mouseClick(button.get(), Qt::LeftButton, {}, beyond);
            break;
        case PressInReleaseBeyond:
            QTest::mousePress(button.get(), Qt::LeftButton, {}, inside);
            QTest::mouseMove(button.get(), beyond);
            QTest::mouseRelease(button.get(), Qt::LeftButton, {}, beyond);
            break;
        case DisabledPress:
            button->setEnabled(false);
            QTest::mouseClick(button.get(), Qt::LeftButton, {}, inside);
            break;
        case EnableWhileOn:
            button->setState(1);
            button->setEnabled(true);
            break;
        case EnableWhileOff:
            button->setEnabled(true);
            break;
        case Disable:
            button->setEnabled(false);
            break;
        case StateWhileDisabled:
            button->setEnabled(false);
            button->setState(1);
            break;
        }
        EXPECT_EQ(button->state(), c.state) << c.name;
        EXPECT_EQ(iconProbe(*button), c.icon) << c.name;
        EXPECT_EQ(button->titleColor(), c.title) << c.name;
        EXPECT_EQ(receiver.tags.size(), c.sent) << c.name;
        if (c.sent) {
            EXPECT_EQ(receiver.tags.front(), 0) << c.name;
        }
    }
}

TEST(controlsValuesCheckButn, aGoneTargetHearsNothing)
{
    OBLFlatArtwork artwork;
    OBLFixedTextMeasure measure;
    const auto button = makeButton(1);
    int sent = 0;
    {
        QObject target;
        button->setAction([&](QVCheckButn*) { ++sent; }, &target);
    }
    QTest::mouseClick(button.get(), Qt::LeftButton, {}, QPoint(30, 14));
    EXPECT_EQ(button->state(), 1);
    EXPECT_EQ(sent, 0);
}

TEST(controlsValuesCheckButn, enablingFromAWorkerShowsOnlyOnceTheMainLoopRanAndInCallOrder)
{
    OBLFlatArtwork artwork;
    OBLFixedTextMeasure measure;
    const auto button = makeButton(2);
    button->setState(1);
    EnabledChanges changes(button.get());
    std::thread([&] {
        button->setEnabled(false);
        button->setEnabled(true);
        button->setEnabled(false);
        button->setEnabled(true);
    }).join();
    EXPECT_TRUE(changes.seen.isEmpty());
    EXPECT_EQ(button->titleColor(), QVCheckButn::normalColor);

    ASSERT_TRUE(queuetest::spinUntil([&] { return changes.seen.size() == 4; }));
    EXPECT_EQ(changes.seen, (QList<bool>{false, true, false, true}));
    // Re-enabled with its state on: the hover look marks it.
    EXPECT_EQ(button->titleColor(), QVCheckButn::hoverColor);
    EXPECT_EQ(iconProbe(*button), art(QStringLiteral("addMiniPhone_hover")));
}
