// The first-run tips offscreen over a stand-in browser in the media column:
// which paths close them, the keys a user's closing writes per browser, the
// anchors the browsers compute, the 3-point rule, scrolling, and when tip 2
// stays away. The bubbles never keep the window from its clicks.
#include "TabBarTestSupport.h"

#include "OBLUserDefaults.h"
#include "PCHoverTableView.h"
#include "PCPopupMouseEnteredWindow.h"
#include "QVMediaSplitViewController.h"
#include "QVPopupToolTipViewController.h"
#include "QVToolTipBrowser.h"

#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

using namespace tabbartest;

namespace {

// A browser page whose items and anchor the test sets; the anchor moves
// 30 points down per row scrolled past.
class StandInBrowser : public OBLViewController, public QVToolTipBrowser
{
public:
    Kind kind = Kind::Music;
    qint64 items = 3;
    std::optional<QPointF> anchor = QPointF(400, 100);

    Kind toolTipBrowserKind() const override { return kind; }
    qint64 toolTipItemCount() const override { return items; }
    std::optional<QPointF> toolTip2Anchor(qint64 rowIndex) const override
    {
        if (!anchor)
            return std::nullopt;
        return QPointF(anchor->x(), anchor->y() + 30 * rowIndex);
    }
};

class PopupTipsTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        OBLSingleton<QVPopupToolTipViewController>::replace(tips);
        media->setCenterVC(browser);
        media->view()->resize(1100, 592);
        media->view()->show();
        tips->view()->setGeometry(0, 64, 1100, 528);
        phone = connectPhone(true);
    }
    void TearDown() override
    {
        tips->closeAllToolTip();
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
    }

    OBLTemporaryHome home;
    std::shared_ptr<QVPopupToolTipViewController> tips = QVPopupToolTipViewController::makeSingleton();
    std::shared_ptr<QVMediaSplitViewController> media = QVMediaSplitViewController::sharedQVMediaSplitViewController();
    std::shared_ptr<StandInBrowser> browser = OBLViewController::make<StandInBrowser>();
    Phone phone;
};

} // namespace

TEST_F(PopupTipsTest, aPathClosesTheTipsThatDoNotBelongToIt)
{
    struct Case
    {
        QString path;
        bool tip1Kept;
        bool tip2Kept;
    };
    const Case cases[] = {
        {"QVVP_L0,1,nil", false, false},
        {"QVVP_L0,8,nil", false, false},
        {"QVVP_L0,2,nil,QVVP_L1,1,nil", true, true},
        {"QVVP_L0,2,nil,QVVP_L1,1,nil,QVVP_L2,64,0", true, true},
        {"QVVP_L0,4,nil,QVVP_L1,1,nil,QVVP_L2,64,1", true, true},
        {"QVVP_L0,4,nil,QVVP_L1,1,nil,QVVP_L2,256,1", true, false},
        {"QVVP_L0,2,nil,QVVP_L1,16,nil", false, false},
        {"QVVP_L0,2,nil,QVVP_L1,64,nil", false, false},
        {"QVVP_L0,4,nil,QVVP_L1,512,nil", false, false},
        {"QVVP_L0,4,nil,QVVP_L1,2048,nil", false, false},
        {"QVVP_L0,4,nil,QVVP_L1,512,nil,QVVP_L2,1,A", true, false},
        {"QVVP_L0,2,nil,QVVP_L1,2,nil", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        tips->showToolTip();
        ASSERT_TRUE(tips->showingToolTip1());
        ASSERT_TRUE(tips->showingToolTip2());
        QVViewPathMgr::sharedQVViewPathMgr()->initCurrentViewPath(c.path);
        EXPECT_FALSE(tips->setViewPath());
        EXPECT_EQ(tips->showingToolTip1(), c.tip1Kept);
        EXPECT_EQ(tips->showingToolTip2(), c.tip2Kept);
        tips->closeAllToolTip();
    }
}

TEST_F(PopupTipsTest, aTipTheUserClosesStaysClosedForItsBrowserOnly)
{
    tips->showToolTip();
    ASSERT_TRUE(tips->toolTipVC1());
    tips->toolTipVC1()->closeAction();
    EXPECT_TRUE(OBLUserDefaults::contains("ToolTip1"));
    tips->showToolTip1();
    EXPECT_FALSE(tips->showingToolTip1());

    ASSERT_TRUE(tips->toolTipVC2());
    tips->toolTipVC2()->closeAction();
    EXPECT_TRUE(OBLUserDefaults::contains("ToolTip2_4music"));
    EXPECT_FALSE(OBLUserDefaults::contains("ToolTip2_4gallery"));
    tips->showToolTip2();
    EXPECT_FALSE(tips->showingToolTip2()) << "closed for the music browser";

    browser->kind = QVToolTipBrowser::Kind::Gallery;
    tips->showToolTip2();
    ASSERT_TRUE(tips->toolTipVC2()) << "the gallery browser still has it";
    tips->toolTipVC2()->closeAction();
    EXPECT_TRUE(OBLUserDefaults::contains("ToolTip2_4gallery"));
    tips->showToolTip2();
    EXPECT_FALSE(tips->showingToolTip2());
}

TEST_F(PopupTipsTest, tip2StaysAwayWithoutPhoneStorageItemsOrAnAnchor)
{
    struct Case
    {
        const char* name;
        std::function<void(PopupTipsTest&)> arrange;
        bool shown;
    };
    const Case cases[] = {
        {"everything there", [](PopupTipsTest&) {}, true},
        {"no phone", [](PopupTipsTest&) { PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({}); }, false},
        {"phone without storage", [](PopupTipsTest& t) { t.phone.phone->setDeviceStorage(QString()); }, false},
        {"empty browser", [](PopupTipsTest& t) { t.browser->items = 0; }, false},
        {"no anchor for the page", [](PopupTipsTest& t) { t.browser->anchor.reset(); }, false},
        {"a page that is no browser", [](PopupTipsTest& t) { t.media->setCenterVC(OBLViewController::make<OBLViewController>()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        phone = connectPhone(true);
        browser->items = 3;
        browser->anchor = QPointF(400, 100);
        media->setCenterVC(browser);
        c.arrange(*this);
        tips->showToolTip2();
        EXPECT_EQ(tips->showingToolTip2(), c.shown);
        tips->closeToolTipVC2();
    }
}

TEST_F(PopupTipsTest, tip2MovesOnlyForThreePointsOrMoreAndScrollingHidesAndBringsItBack)
{
    std::thread query([this] { tips->showToolTip2(); });
    query.join();
    ASSERT_TRUE(until([&] { return tips->showingToolTip2(); })) << "queued to the main thread";
    QPointer<PCPopupMouseEnteredWindow> first = tips->toolTipWindow2();
    EXPECT_EQ(tips->toolTip2Point(), QPointF(400, 100));
    EXPECT_TRUE(first->giveupFocus());

    browser->anchor = QPointF(400, 102);
    EXPECT_TRUE(tips->shouldChangePoint2());
    EXPECT_EQ(tips->toolTipWindow2(), first.data());
    EXPECT_EQ(tips->toolTip2Point(), QPointF(400, 100));

    browser->anchor = QPointF(400, 103);
    EXPECT_TRUE(tips->shouldChangePoint2());
    EXPECT_EQ(tips->toolTip2Point(), QPointF(400, 103));
    EXPECT_TRUE(until([&] { return !first; })) << "the old bubble went";
    ASSERT_TRUE(tips->toolTipWindow2());

    browser->anchor = QPointF(400, 100);
    tips->startScrolling();
    EXPECT_TRUE(tips->isScrolling());
    EXPECT_FALSE(tips->showingToolTip2());
    tips->endScrolling(4);
    EXPECT_FALSE(tips->isScrolling());
    EXPECT_EQ(tips->rowIndex(), 4);
    EXPECT_TRUE(tips->showingToolTip2());
    EXPECT_EQ(tips->toolTip2Point(), QPointF(400, 220));

    // Items gone: the tip goes with them.
    browser->items = 0;
    EXPECT_FALSE(tips->shouldChangePoint2());
    EXPECT_FALSE(tips->showingToolTip2());
}

TEST_F(PopupTipsTest, theWindowUnderATipStillTakesClicks)
{
    auto* button = new QPushButton(QStringLiteral("Send"), media->view());
    button->setGeometry(10, 10, 80, 30);
    button->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(media->view()));
    tips->showToolTip2();
    ASSERT_TRUE(tips->showingToolTip2());
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(tips->toolTipWindow2() && tips->toolTipWindow2()->isVisible());
}

TEST(desktopTipAnchors, theSongTableAnchorIsTwoThirdsIntoTheIndicatorColumnOnTheRowTheListPicks)
{
    QWidget window;
    window.resize(1100, 656);
    PCHoverTableView table(&window);
    table.setGeometry(274, 108, 826, 500);
    QStandardItemModel model(20, 3);
    const char* identifiers[] = {"Name", "Indicator", "Artist"};
    for (int column = 0; column < 3; ++column)
        model.setHeaderData(column, Qt::Horizontal, QString::fromLatin1(identifiers[column]),
                            PCHoverTableView::columnIdentifierRole);
    table.setModel(&model);
    table.setColumnWidth(0, 100);
    table.setColumnWidth(1, 51);
    table.setColumnWidth(2, 80);
    for (int row = 0; row < 20; ++row)
        table.setRowHeight(row, 30);
    const int viewportTop = table.viewport()->mapTo(&window, QPoint(0, 0)).y();

    struct Case
    {
        qint64 items;
        qint64 rowIndex;
        int row;
    };
    const Case cases[] = {{0, 0, 1}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {20, 2, 3}, {20, 3, 6}, {20, 5, 8}};
    for (const Case& c : cases) {
        const QPointF anchor = QVPopupToolTipViewController::songTableAnchor(table, &window, 44, c.items, c.rowIndex);
        EXPECT_FLOAT_EQ(anchor.x(), 274 + 100 + 34) << c.items << " " << c.rowIndex;
        EXPECT_EQ(anchor.y(), viewportTop + 30 * c.row - 44) << c.items << " " << c.rowIndex;
    }
}

TEST(desktopTipAnchors, collectionItemsOnScreenAndScrolledOut)
{
    QWidget window;
    window.resize(1100, 656);
    QWidget cell(&window);
    cell.setGeometry(300, 200, 150, 150);
    QWidget indicator(&cell);
    indicator.setGeometry(120, 10, 16, 20);
    EXPECT_EQ(QVPopupToolTipViewController::collectionItemAnchor(indicator, &window), QPointF(436, 220));

    // Indicator at (10, 20) 16 x 16 in a 200-high cell under a 30-high header,
    // a browser 512 high, a right inset of 12.
    EXPECT_EQ(QVPopupToolTipViewController::scrolledOutAnchor(QRectF(10, 20, 16, 16), 512, 200, 30, 12),
              QPointF(312, 334));
}
