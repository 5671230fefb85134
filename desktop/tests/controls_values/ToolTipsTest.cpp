// Closable tool tips, labels that take a tool tip only when cut off, the
// clear corner view and placeholder filling.
#include "HubrixConstants.h"
#include "NSTextField_ToolTip.h"
#include "OBLControlsTestKit.h"
#include "OBLSingleton.h"
#include "PCLogControl.h"
#include "PCMesssageTransition.h"
#include "QVClearView.h"
#include "QVPopupToolTipViewController.h"
#include "QVToolTipViewController.h"
#include "QueueTestSupport.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMutex>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

// Records what the no-items labels ask of the first-run tips.
class RecordingTips : public QVPopupToolTipViewController
{
public:
    QStringList calls;
    bool showing = false;
    bool showingToolTip2() const override { return showing; }
    void showToolTip2() override { calls.append(QStringLiteral("show")); }
    void closeToolTipVC2() override
    {
        calls.append(QStringLiteral("close"));
        QVPopupToolTipViewController::closeToolTipVC2();
    }
};

class RecordingDelegate : public QVQVToolTipViewControllerDelegate
{
public:
    QList<QVToolTipViewController*> closed;
    void closeVC(QVToolTipViewController* controller) override { closed.append(controller); }
};

// Log lines written while alive.
class LogLines
{
public:
    LogLines()
    {
        PCLogControl::setTestLineSink([this](const std::string& line) {
            QMutexLocker lock(&m_mutex);
            m_lines.append(QString::fromStdString(line));
        });
    }
    ~LogLines() { PCLogControl::setTestLineSink({}); }
    QStringList lines()
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }

private:
    QMutex m_mutex;
    QStringList m_lines;
};

} // namespace

TEST(controlsValuesMessage, placeholdersAreFilledWhateverTheirCase)
{
    const QVariantMap both{{QStringLiteral("[NUMBER]"), QStringLiteral("3")},
                           {QStringLiteral("[NAME]"), QStringLiteral("Mia")}};
    struct Case
    {
        const char* name;
        QString text;
        std::optional<QVariantMap> info;
        QString expected;
    } cases[] = {
        {"one placeholder", QStringLiteral("[NUMBER] songs"), both, QStringLiteral("3 songs")},
        {"small letters", QStringLiteral("[number] of [Number]"), both, QStringLiteral("3 of 3")},
        {"two placeholders", QStringLiteral("[NAME] has [NUMBER]"), both, QStringLiteral("Mia has 3")},
        {"empty map", QStringLiteral("[NAME] stays"), QVariantMap(), QStringLiteral("[NAME] stays")},
        {"empty key", QStringLiteral("ab"), QVariantMap{{QString(), QStringLiteral("x")}}, QStringLiteral("ab")},
        {"no map", QStringLiteral("[NAME] has [NUMBER]"), std::nullopt, QString()},
        {"no text", QString(), both, QString()},
    };
    for (const Case& c : cases) {
        const QString filled = c.info ? PCMesssageTransition::messageTransition(c.text, *c.info)
                                      : PCMesssageTransition::messageTransition(c.text, std::nullopt);
        EXPECT_EQ(filled, c.expected) << c.name;
        EXPECT_FALSE(filled.isNull()) << c.name;
    }
}

TEST(controlsValuesToolTip, aLabelTakesItsTextAsToolTipOnlyWhenCutOff)
{
    OBLFixedTextMeasure measure;
    struct Case
    {
        const char* name;
        QString text;
        bool needed;
    } cases[] = {
        {"exactly as wide", QStringLiteral("0123456789"), true},
        {"wider", QStringLiteral("0123456789ab"), true},
        {"a letter narrower", QStringLiteral("012345678"), false},
        {"the wide line of two", QStringLiteral("0123\n0123456789"), true},
        {"blank", QStringLiteral("   \n \t "), false},
        {"empty", QString(), false},
    };
    for (const Case& c : cases) {
        QLabel field;
        field.resize(70, 20);
        field.setToolTip(QStringLiteral("earlier"));
        EXPECT_EQ(NSTextField_ToolTip::showToolTip(&field, c.text), c.needed) << c.name;
        NSTextField_ToolTip::setToolTipString(&field, c.text);
        EXPECT_EQ(field.toolTip(), c.needed ? c.text : QStringLiteral("earlier")) << c.name;
    }
}

TEST(controlsValuesToolTip, aNoItemsLabelClosesTheSecondTipAndBringsItBack)
{
    const auto tips = OBLViewController::make<RecordingTips>();
    OBLSingleton<QVPopupToolTipViewController>::replace(tips);
    struct Case
    {
        const char* name;
        bool closeWhenSearch;
        bool showing;
        bool hidden;
        QStringList calls;
        bool closeWhenSearchAfter;
    } cases[] = {
        {"shown while the tip is up", false, true, false, {QStringLiteral("close")}, true},
        {"hidden after closing it", true, false, true, {QStringLiteral("show")}, false},
        {"shown with no tip up", false, false, false, {}, false},
        {"hidden with no mark", false, true, true, {}, false},
    };
    for (const Case& c : cases) {
        QLabel label;
        label.setHidden(!c.hidden);
        tips->calls.clear();
        tips->showing = c.showing;
        tips->setCloseWhenSearch(c.closeWhenSearch);
        NSTextField_ToolTip::setLableHidden(&label, c.hidden);
        EXPECT_EQ(label.isHidden(), c.hidden) << c.name;
        EXPECT_EQ(tips->calls, c.calls) << c.name;
        EXPECT_EQ(tips->closeWhenSearch(), c.closeWhenSearchAfter) << c.name;
    }
}

TEST(controlsValuesToolTip, closingTheSecondTipForgetsItsControllerWindowAndPoint)
{
    LogLines log;
    const auto tips = QVPopupToolTipViewController::makeSingleton();
    EXPECT_FALSE(tips->showingToolTip2());
    const auto tip = OBLViewController::make<QVToolTipViewController>();
    RecordingDelegate delegate;
    tip->setToolTipDelegate(&delegate);
    QWidget window;
    window.show();
    tips->setToolTip2(tip, &window, QPointF(30, 40));
    EXPECT_TRUE(tips->showingToolTip2());
    tips->closeToolTipVC2();
    EXPECT_FALSE(tips->showingToolTip2());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(tip->toolTipDelegate(), nullptr);
    EXPECT_EQ(tips->toolTip2Point(), QPointF(0, 0));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("close toolTip2")));
}

TEST(controlsValuesToolTip, theTipIsWhiteTextOnTheHighlightAndAsTallAsItsText)
{
    OBLFlatArtwork artwork;
    const auto tip = OBLViewController::make<QVToolTipViewController>();
    QWidget* view = tip->view();
    const QString text = QStringLiteral("Drag songs here to send them to the phone in one go, or pick them and "
                                        "choose Send to phone.");
    tip->loadContentViews(text);
    EXPECT_EQ(tip->textField()->text(), text);
    const qreal expected = HubrixConstants::heightOfString(text, &tip->textField()->font(),
                                                           tip->textField()->width()) + 22;
    EXPECT_EQ(view->height(), int(expected));
    EXPECT_GT(view->height(), 22 + QFontMetrics(tip->textField()->font()).height());
    EXPECT_EQ(view->pos(), QPoint(0, 0));
    EXPECT_EQ(probe(*view, {3, view->height() - 3}).rgba(), QVToolTipViewController::backgroundColor.rgba());
    EXPECT_EQ(tip->textField()->palette().color(QPalette::WindowText), QColor(Qt::white));

    tip->loadContentViews(QString());
    EXPECT_EQ(tip->textField()->text(), text);
}

TEST(controlsValuesToolTip, textFromAWorkerIsSetOnlyOnceTheMainLoopRan)
{
    const auto tip = OBLViewController::make<QVToolTipViewController>();
    tip->view();
    std::thread([&] {
        tip->loadContentViews(QStringLiteral("first"));
        tip->loadContentViews(QStringLiteral("second"));
    }).join();
    EXPECT_TRUE(tip->textField()->text().isEmpty());
    ASSERT_TRUE(queuetest::spinUntil([&] { return tip->textField()->text() == QStringLiteral("second"); }));
}

TEST(controlsValuesToolTip, theCloseButtonLogsAndTellsTheDelegateIfThereIsOne)
{
    for (const bool withDelegate : {true, false}) {
        LogLines log;
        const auto tip = OBLViewController::make<QVToolTipViewController>();
        RecordingDelegate delegate;
        if (withDelegate)
            tip->setToolTipDelegate(&delegate);
        QTest::mouseClick(tip->closeButn(), Qt::LeftButton);
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("close toolTip")}) << withDelegate;
        EXPECT_EQ(delegate.closed.size(), withDelegate ? 1 : 0);
        if (withDelegate) {
            EXPECT_EQ(delegate.closed.front(), tip.get());
        }
    }
}

TEST(controlsValuesClearView, theCornerViewClearsWhatLiesBeneath)
{
    QWidget table;
    table.resize(40, 40);
    table.setAutoFillBackground(true);
    QPalette red = table.palette();
    red.setColor(QPalette::Window, Qt::red);
    table.setPalette(red);
    QVClearView corner(&table);
    corner.setGeometry(20, 20, 20, 20);
    // Rendered with an alpha channel, which an opaque widget's grab lacks.
    QImage shot(table.size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::transparent);
    table.render(&shot);
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(30, 30).alpha(), 0);
}

TEST(controlsValuesToolTip, theRealFontDecidesWhetherALabelIsCutOff)
{
    QLabel field;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    field.setFont(font);
    const QString text = QStringLiteral("A rather long album name");
    const qreal measured = QFontMetricsF(font).horizontalAdvance(text);
    ASSERT_GT(measured, 60);
    for (const auto& [width, needed] : {std::pair{int(measured), true}, {int(measured) + 2, false}}) {
        field.resize(width, 20);
        EXPECT_EQ(NSTextField_ToolTip::showToolTip(&field, text), needed) << width;
    }
}
