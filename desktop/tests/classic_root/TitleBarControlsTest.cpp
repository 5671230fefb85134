// The older window tree's small controls: the toolbar button's drags, the
// three-colour title button and the device menu's row.
#include "ClassicRootTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "OBLTextMeasure.h"
#include "PCDeviceMenuItem.h"
#include "PCTitleButton.h"
#include "PCToolbarButton.h"

#include <QMimeData>
#include <QTest>

using namespace classicroot;

namespace {

class RecordingDragDelegate : public PCToolbarDragDropDelegate
{
public:
    QStringList heard;
    bool answers(Method) const override { return true; }
    Qt::DropAction draggingEntered(PCToolbarButton*, const QMimeData*) override
    {
        heard << QStringLiteral("entered");
        return Qt::CopyAction;
    }
    void draggingEnded(PCToolbarButton*, const QMimeData*) override { heard << QStringLiteral("ended"); }
    void draggingExited(PCToolbarButton*, const QMimeData*) override { heard << QStringLiteral("exited"); }
};

TEST(PCToolbarButtonTest, aDisabledButtonRefusesTheDragButItsOwnerHearsTheEnd)
{
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        PCToolbarButton button;
        RecordingDragDelegate delegate;
        button.setDragDropDelegate(&delegate);
        button.setEnabled(enabled);
        QMimeData data;
        EXPECT_EQ(button.draggingEntered(&data), enabled ? Qt::CopyAction : Qt::IgnoreAction);
        button.draggingExited(&data);
        button.draggingEnded(&data);
        EXPECT_FALSE(button.performDragOperation(&data));
        const QStringList expected = enabled ? QStringList{"entered", "exited", "ended"} : QStringList{"exited", "ended"};
        EXPECT_EQ(delegate.heard, expected);
    }
    PCToolbarButton button;
    button.setTitle(QStringLiteral("Add"), QFont());
    EXPECT_EQ(button.toolTip(), QStringLiteral("Add"));
    EXPECT_TRUE(button.text().isEmpty());
    EXPECT_TRUE(button.isCheckable());
}

class PCTitleButtonTest : public ::testing::Test
{
protected:
    // Ten pixels a character, whatever the font.
    void SetUp() override
    {
        OBLTextMeasure::setMeasure([](const QString& text, const QFont&) { return qreal(text.size() * 10); });
    }
    void TearDown() override { OBLTextMeasure::setMeasure({}); }
};

TEST_F(PCTitleButtonTest, colouringsFollowStateUnlessNormal)
{
    PCTitleButton button;
    button.setTitle(QStringLiteral("Songs"), QFont(), 0);
    EXPECT_EQ(button.attributedTitle().colour, QColor(48, 48, 48));
    EXPECT_EQ(button.checkedString().colour, QColor(21, 117, 152));
    EXPECT_EQ(button.hoverString().colour, QColor(21, 117, 152));
    button.setState(1);
    EXPECT_EQ(button.attributedTitle().colour, QColor(21, 117, 152));
    button.setState(0);
    EXPECT_EQ(button.attributedTitle().colour, QColor(48, 48, 48));

    PCTitleButton plain;
    plain.setIsNormal(true);
    plain.setTitleColor(Qt::red, Qt::green);
    plain.setTitle(QStringLiteral("Songs"), QFont(), 0);
    plain.setState(1);
    EXPECT_EQ(plain.attributedTitle().colour, QColor(Qt::red));
    EXPECT_EQ(plain.hoverString().colour, QColor(Qt::green));

    PCTitleButton wide;
    wide.setIsAutoResize(true);
    wide.setTitle(QStringLiteral("Songs"), QFont(), 0);
    EXPECT_EQ(wide.width(), 60);
}

TEST_F(PCTitleButtonTest, onlyAClickOnTheTitleToggles)
{
    struct Case
    {
        int alignment;
        QRectF title;
    };
    // A 200 x 30 button, a 50-wide title.
    const Case cases[] = {{0, QRectF(0, 0, 60, 30)}, {1, QRectF(150, 0, 50, 30)}, {2, QRectF(75, 0, 50, 30)},
                          {7, QRectF(0, 0, 60, 30)}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.alignment);
        PCTitleButton button;
        button.resize(200, 30);
        button.setTitle(QStringLiteral("Songs"), QFont(), test.alignment);
        EXPECT_EQ(button.titleRect(), test.title);
    }
    PCTitleButton centred;
    centred.resize(200, 30);
    centred.setTitle(QStringLiteral("Songs"), QFont(), 2);
    centred.show();
    QTest::mouseClick(&centred, Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_EQ(centred.controlState(), 0);
    QTest::mouseClick(&centred, Qt::LeftButton, {}, QPoint(100, 15));
    EXPECT_EQ(centred.controlState(), 1);
    EXPECT_EQ(centred.attributedTitle().colour, QColor(21, 117, 152));
}

TEST_F(ClassicRootTest, theDeviceRowFollowsThePhonesDescription)
{
    const Phone phone = makePhone(QStringLiteral("PHONE-1"), 3);
    PCDeviceMenuItem item;
    item.setRepresentedDevice(phone.phone);
    EXPECT_TRUE(item.isObserver());
    EXPECT_EQ(item.normalTitle().text, QStringLiteral("Classic phone"));
    EXPECT_EQ(item.normalTitle().color, QColor(48, 48, 48));
    EXPECT_EQ(item.hoverTitle().color, QColor(21, 117, 152));
    EXPECT_EQ(item.normalTitle().font.pixelSize(), 14);

    phone.phone->setDeviceDesc(QStringLiteral("Renamed phone"));
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATIONPHONEEDITED), QStringLiteral("PHONE-1")));
    settle(*clock);
    EXPECT_EQ(item.normalTitle().text, QStringLiteral("Renamed phone"));
}

} // namespace
