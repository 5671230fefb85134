// The phone view drawn offscreen: its name, versions and storage bar, the
// bar's used share in its own artwork and the rest in the track's.
#include "HomeSummaryTestSupport.h"

#include "OBLControlsTestKit.h"
#include "PCProgressIndicator.h"

#include <QLabel>
#include <QScrollArea>

using namespace homesummary;

class homeSummaryScreenshot : public HomeSummaryTest
{
};

TEST_F(homeSummaryScreenshot, thePhoneViewDrawsItsFiguresAndTheUsedShareOfTheBar)
{
    const OBLFlatArtwork artwork;
    connectPhone(4 * kGiB, 3 * kGiB);
    reportPhone(homeInfo());
    auto& shown = open();
    QWidget* view = shown.view();
    view->show();
    // The scroll views settle their bars once shown.
    QCoreApplication::processEvents();
    const QImage shot = view->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    QDir().mkpath(QStringLiteral(ORBILO_HOME_SUMMARY_SCREENSHOTS));
    EXPECT_TRUE(shot.save(QStringLiteral(ORBILO_HOME_SUMMARY_SCREENSHOTS) + QStringLiteral("/home-summary-phone.png")));

    const auto areaOf = [&](const QWidget* control) { return QRect(control->mapTo(view, QPoint(0, 0)), control->size()); };
    const auto hasInk = [&](const QWidget* control) {
        const QRect area = areaOf(control);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (shot.pixelColor(x, y).lightness() < 128)
                    return true;
        return false;
    };
    for (const QLabel* field : {shown.phoneDeviceName(), shown.phoneDeviceState(), shown.phoneAndroidVersion(),
                                shown.phoneVeldraVersion(), shown.phoneSoftwareNumber(), shown.phoneUseStorage(),
                                shown.phoneTotalStorage()})
        EXPECT_TRUE(hasInk(field)) << field->objectName().toStdString();
    EXPECT_EQ(shown.phoneUseStorage()->text(), QStringLiteral("1024 MB used of 4 GB"));
    EXPECT_EQ(shown.phoneTotalStorage()->text(), QStringLiteral("3 GB free"));
    EXPECT_EQ(shown.phoneDeviceState()->text(), QStringLiteral("Connected"));

    // A quarter used: the used artwork up to a quarter of the bar, the track after.
    const QRect bar = areaOf(shown.progressIndicator());
    ASSERT_GT(bar.width(), 40);
    const int middle = bar.center().y();
    const QColor used = OBLFlatArtwork::colourOf(QStringLiteral("storage_progress_bg"));
    const QColor track = OBLFlatArtwork::colourOf(QStringLiteral("storage_progress_bgbar"));
    EXPECT_TRUE(OBLFlatArtwork::near(shot.pixelColor(bar.left() + 2, middle), used));
    EXPECT_TRUE(OBLFlatArtwork::near(shot.pixelColor(bar.left() + bar.width() / 4 - 3, middle), used));
    EXPECT_TRUE(OBLFlatArtwork::near(shot.pixelColor(bar.left() + bar.width() / 4 + 3, middle), track));
    EXPECT_TRUE(OBLFlatArtwork::near(shot.pixelColor(bar.right() - 2, middle), track));
    // White around it all.
    EXPECT_EQ(shot.pixelColor(view->width() - 5, 5), QColor(Qt::white));
}
