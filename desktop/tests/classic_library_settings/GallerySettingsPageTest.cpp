// The gallery settings page's own controls: the per-phone photo import keys
// a new phone gets (and an unsafe phone UUID that gets none), the boxes the
// phone's state allows, and the space level.
#include "LibrarySettingsTestSupport.h"

#include "PCGallerySettingsViewController.h"

#include <QLabel>
#include <QSlider>

using namespace librarysettingstest;

namespace {

using Gallery = PCGallerySettingsViewController;

const QString kPhoneUUID = QStringLiteral("GALLERY-PHONE-1");

QVariant choice(const QString& uuid, const char* suffix)
{
    return stored(uuid + QLatin1String(suffix));
}

class gallerySettingsPage : public LibrarySettingsTest
{
};

TEST_F(gallerySettingsPage, firstRefreshForAPhoneWritesYesYesNoAndWithoutIPhotoTheSecondBecomesNo)
{
    {
        // No phone: the section hides, nothing is written.
        const auto page = openPage<Gallery>();
        page->activate();
        EXPECT_TRUE(page->syncView()->isHidden());
        EXPECT_FALSE(page->importAllPhotosButn()->isEnabled());
        // No iPhoto library here: its boxes stay hidden.
        EXPECT_TRUE(page->importPhotosButn()->isHidden());
        EXPECT_TRUE(page->iPhotoButn()->isHidden());
    }
    connectPhone(kPhoneUUID);
    const auto page = openPage<Gallery>();
    page->activate();
    EXPECT_FALSE(page->syncView()->isHidden());
    EXPECT_EQ(choice(kPhoneUUID, "ImportAllPhotos"), QVariant(true));
    EXPECT_EQ(choice(kPhoneUUID, "ImportPhotosToiPhoto"), QVariant(true));
    EXPECT_EQ(choice(kPhoneUUID, "DeleteImportedPhotos"), QVariant(false));
    EXPECT_EQ(page->importAllPhotosButn()->state(), 1);
    EXPECT_EQ(page->delectImportPhotosButn()->state(), 0);
    EXPECT_TRUE(page->delectImportPhotosButn()->isEnabled());
    EXPECT_EQ(buttonStates(), QList<int>{0});

    page->updateSyncState();
    EXPECT_EQ(choice(kPhoneUUID, "ImportPhotosToiPhoto"), QVariant(false));

    // "Import_all_photos" off disables the two others at once and is saved.
    QTest::mouseClick(page->importAllPhotosButn(), Qt::LeftButton, {}, QPoint(8, 11));
    EXPECT_EQ(choice(kPhoneUUID, "ImportAllPhotos"), QVariant(false));
    EXPECT_FALSE(page->delectImportPhotosButn()->isEnabled());
    EXPECT_EQ(buttonStates().last(), 0);

    // A syncing phone shows the section with every box disabled.
    connectPhone(kPhoneUUID, 1u << 30, 4);
    page->updateSyncState();
    EXPECT_FALSE(page->syncView()->isHidden());
    EXPECT_FALSE(page->importAllPhotosButn()->isEnabled());
}

TEST_F(gallerySettingsPage, aPhoneUUIDOutsideLettersDigitsAndDashesWritesNoKeys)
{
    EXPECT_EQ(Gallery::phoneKey(QStringLiteral("AB-12-cd"), "ImportAllPhotos"), QStringLiteral("AB-12-cdImportAllPhotos"));
    for (const QString& unsafe : {QStringLiteral("A/B"), QStringLiteral("A B"), QStringLiteral("A.B"), QString()})
        EXPECT_TRUE(Gallery::phoneKey(unsafe, "ImportAllPhotos").isEmpty()) << unsafe.toStdString();

    const QString unsafe = QStringLiteral("PHONE/ImportAllPhotos");
    connectPhone(unsafe);
    const auto page = openPage<Gallery>();
    page->activate();
    EXPECT_FALSE(choice(unsafe, "ImportAllPhotos").isValid());
    EXPECT_FALSE(page->importAllPhotosButn()->isEnabled());
}

TEST_F(gallerySettingsPage, spaceLevelFiveLogsTenMegabytesAndHighlightsItsLabelOnly)
{
    const auto page = openPage<Gallery>();
    EXPECT_EQ(page->galleryStorageTitleField()->text(), QStringLiteral("Chose how mush space to allocate for gallery"));
    const auto highlighted = [&] {
        QList<int> steps;
        for (int step = 1; step <= 7; ++step) {
            if (page->stepField(step)->styleSheet().contains(Gallery::highlightColor().name()))
                steps.append(step);
        }
        return steps;
    };
    EXPECT_EQ(highlighted(), QList<int>{1});
    page->levelIndicatorControl()->setValue(5);
    EXPECT_TRUE(log().contains(QStringLiteral("Chose :10MB space to allocate for gallery")));
    EXPECT_EQ(highlighted(), QList<int>{5});
    EXPECT_EQ(page->stepField(5)->objectName(), QStringLiteral("field10M"));
    // Outside the steps: the first label.
    page->uptateFieldTextColor(9);
    EXPECT_EQ(highlighted(), QList<int>{1});
}

} // namespace
