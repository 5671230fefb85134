// The group tile paints its name and description itself and makes its name
// editor, description field and indicator button only when first used: the
// painting looks as those widgets do, a press on the painted name goes to
// the editor it makes, the painted name has the label's tool tip, and the
// indicator's button is there to click when the indicator shows. Offscreen,
// with made-up groups, screenshots compared pixel by pixel.
#include "NSImage_Utility.h"
#include "OBLTemporaryHome.h"
#include "PCContentView.h"
#include "PCEditViewController.h"
#include "PCMouseDownTextField.h"
#include "PCTileViewItem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

bool until(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

QImage solid(QRgb colour)
{
    QImage image(160, 160, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

PCGroupContentPtr makeGroup(const QString& name, const QString& description, qint64 type, qint64 status)
{
    auto group = std::make_shared<PCGroupContent>();
    group->setGroupName(name);
    group->setGroupDescription(description);
    group->setGroupUUID(QStringLiteral("G-1"));
    group->setGroupType(type);
    group->setGroupContensCount(3);
    group->setGroupMapStatus(status);
    group->setGroupThumbnails({solid(qRgb(200, 40, 40)), solid(qRgb(40, 40, 200)), solid(qRgb(40, 200, 40))});
    return group;
}

// A shown tile: the name editor fits its label's font when it shows.
std::shared_ptr<PCTileViewItem> shownTile(const PCGroupContentPtr& group, QWidget& host)
{
    auto tile = OBLViewController::make<PCTileViewItem>();
    tile->setRepresentedObject(group);
    tile->view()->setParent(&host);
    tile->view()->move(0, 0);
    tile->view()->show();
    return tile;
}

struct RecordingTileDelegate : PCTileViewItemDelegate
{
    int clicks = 0, rightClicks = 0, adds = 0;
    void contentViewClickWithShift(PCTileViewItem*, QMouseEvent*) override { ++clicks; }
    void tileViewRightClicked(PCTileViewItem*, QMouseEvent*) override { ++rightClicks; }
    void tileViewItemAddToDevice(PCTileViewItem*) override { ++adds; }
};

class TileFaceTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        setImageNamedSource([](const QString&) {
            QImage image(20, 20, QImage::Format_ARGB32);
            image.fill(Qt::gray);
            return image;
        });
        host.resize(PCTileViewItem::tileSide, PCTileViewItem::tileSide);
        host.show();
    }
    void TearDown() override
    {
        setImageNamedSource({});
        OBLHomeTest::TearDown();
    }

    QWidget host;
};

const QString kLongName = QStringLiteral("A summer of long walks along the northern coast");

} // namespace

TEST_F(TileFaceTest, thePaintedNameAndDescriptionLookAsTheirWidgetsDo)
{
    struct Case
    {
        const char* name;
        QString groupName;
        QString description;
        qint64 type;
        bool selected;
    };
    const Case cases[] = {
        {"short name", QStringLiteral("Album 7"), QStringLiteral("12 items"), PCGroupContent::TypeGalleryAlbum, false},
        {"name and description wider than the tile", kLongName,
         QStringLiteral("Pictures from the whole of a long summer by the sea"), PCGroupContent::TypeGalleryEvent, false},
        {"accents, selected", QStringLiteral("Été à Kyoto"), QStringLiteral("1 item"), PCGroupContent::TypeGalleryAlbum,
         true},
        {"no description, single picture", QStringLiteral("Blue"), QString(), PCGroupContent::TypeMusicAlbum, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tile = shownTile(makeGroup(c.groupName, c.description, c.type, PCGroupContent::MapNoPhone), host);
        tile->setSelected(c.selected);
        ASSERT_EQ(tile->view()->findChild<PCMouseDownTextField*>(), nullptr);
        const QImage painted = tile->view()->grab().toImage();

        ASSERT_NE(tile->editViewController(), nullptr);
        ASSERT_NE(tile->descField(), nullptr);
        EXPECT_EQ(tile->editViewController()->stringFiledValue(), c.groupName);
        EXPECT_EQ(tile->descField()->text(), c.description);
        ASSERT_TRUE(until([&] { return tile->editViewController()->stringField()->isVisible(); }));
        const QImage byWidgets = tile->view()->grab().toImage();
        ASSERT_EQ(painted.size(), byWidgets.size());
        int differing = 0;
        for (int y = 0; y < painted.height(); ++y) {
            for (int x = 0; x < painted.width(); ++x)
                differing += painted.pixel(x, y) != byWidgets.pixel(x, y);
        }
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(TileFaceTest, aPressOnThePaintedNameGoesToTheNameEditorItMakes)
{
    struct Case
    {
        const char* name;
        QPoint at;
        Qt::MouseButton button;
        bool editorMade;
        int clicks;
        int rightClicks;
    };
    const Case cases[] = {
        // The label takes a left press: the tile is not clicked.
        {"left on the name", QPoint(80, 25), Qt::LeftButton, true, 0, 0},
        // The label hands right presses on to the tile's menu.
        {"right on the name", QPoint(80, 25), Qt::RightButton, true, 0, 1},
        {"left on the pictures", QPoint(80, 100), Qt::LeftButton, false, 1, 0},
        {"left on the description", QPoint(80, 8), Qt::LeftButton, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTileDelegate delegate;
        auto tile = shownTile(makeGroup(QStringLiteral("Album 1"), QStringLiteral("2 items"),
                                        PCGroupContent::TypeGalleryAlbum, PCGroupContent::MapNoPhone),
                              host);
        tile->setTileViewItemDelegate(&delegate);
        QTest::mousePress(tile->view(), c.button, {}, c.at);
        QTest::mouseRelease(QApplication::widgetAt(tile->view()->mapToGlobal(c.at)), c.button);
        auto* label = tile->view()->findChild<PCMouseDownTextField*>();
        EXPECT_EQ(label != nullptr, c.editorMade);
        if (label) {
            EXPECT_EQ(label->text(), QStringLiteral("Album 1"));
        }
        EXPECT_EQ(delegate.clicks, c.clicks);
        EXPECT_EQ(delegate.rightClicks, c.rightClicks);
        tile->setTileViewItemDelegate(nullptr);
    }
}

TEST_F(TileFaceTest, thePaintedNameHasTheLabelsToolTip)
{
    for (const QString& name : {kLongName, QStringLiteral("Album 1")}) {
        SCOPED_TRACE(name.toStdString());
        auto tile = shownTile(makeGroup(name, QStringLiteral("2 items"), PCGroupContent::TypeGalleryAlbum,
                                        PCGroupContent::MapNoPhone),
                              host);
        QToolTip::hideText();
        const QPoint at(80, 25);
        QHelpEvent help(QEvent::ToolTip, at, tile->view()->mapToGlobal(at));
        QCoreApplication::sendEvent(tile->view(), &help);
        const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        // The label the editor makes has the same tip.
        EXPECT_EQ(shown, tile->editViewController()->stringField()->toolTip());
        EXPECT_EQ(shown.isEmpty(), name != kLongName);
    }
}

TEST_F(TileFaceTest, theIndicatorsButtonIsMadeWhenTheIndicatorShows)
{
    RecordingTileDelegate delegate;
    auto tile = shownTile(makeGroup(QStringLiteral("Album 1"), QStringLiteral("2 items"),
                                    PCGroupContent::TypeGalleryAlbum, PCGroupContent::MapNotOnPhone),
                          host);
    tile->setTileViewItemDelegate(&delegate);
    EXPECT_EQ(tile->indicatorImageView()->findChild<QAbstractButton*>(), nullptr);
    tile->setSelected(true);
    ASSERT_TRUE(tile->indicatorImageView()->isVisible());
    auto* button = tile->indicatorImageView()->findChild<QAbstractButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button, tile->phoneIndicatorButn());
    ASSERT_TRUE(until([&] { return button->isVisible(); }));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(delegate.adds, 1);
    tile->setTileViewItemDelegate(nullptr);
}
