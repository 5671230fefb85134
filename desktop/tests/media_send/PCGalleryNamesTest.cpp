// The camera's burst and highlight-video names, as the gallery groups read
// them.
#include "PCBurst.h"
#include "PCQuova.h"

#include <gtest/gtest.h>

TEST(desktopGalleryNames, burstNames)
{
    struct Case
    {
        const char* name;
        bool burst;
        bool cover;
        const char* burstName; // nullptr: none
        int type;
    };
    const Case cases[] = {
        {"IMAG0005_BURST002_COVER.jpg", true, true, "IMAG0005", 1},
        {"imag0005_burst003.jpg", true, false, "imag0005", 1},
        {"IMAG0006_SELFIE001.jpg", true, false, "IMAG0006", 2},
        {"IMAG_BURST001.jpg", false, false, "IMAG", 0},
        {"DSC0001_BURST001.jpg", false, false, "DSC0001", 0},
        {"IMAG0007.jpg", false, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        bool cover = true;
        EXPECT_EQ(PCBurst::isBurstImage(name, &cover), c.burst) << c.name;
        EXPECT_EQ(cover, c.cover) << c.name;
        EXPECT_EQ(PCBurst::burstName(name), c.burstName ? QString::fromLatin1(c.burstName) : QString()) << c.name;
        EXPECT_EQ(PCBurst::burstType(name), c.type) << c.name;
    }
    EXPECT_EQ(PCBurst::findburstType(QStringLiteral("IMAG1_SELFIE1_BURST1.jpg")), QStringLiteral("_BURST"));
}

TEST(desktopGalleryNames, highlightVideoNames)
{
    struct Case
    {
        const char* name;
        bool oldForm;
        bool oldShot;
        bool newForm;
        bool newStill;
        bool newVideo;
    };
    const Case cases[] = {
        {"IMAG0001_QUOVA0001.jpg", true, false, false, false, false},
        {"IMAG0001_QUOVA0001_SHOT.jpg", true, true, false, false, false},
        {"IMAG0001_QUOVAVIDEO.mp4", true, false, false, false, false},
        {"IMAG0001_QUOVA.jpg", false, false, false, false, false},
        {"QUOVA_0012.jpg", false, false, true, true, false},
        {"QUOVA_0012.mp4", false, false, true, false, true},
        {"QUOVA_0012.JPG", false, false, true, false, false},
        {"QUOVA_A1.jpg", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        bool shot = true;
        EXPECT_EQ(PCQuova::isQuovaFile(name, &shot), c.oldForm) << c.name;
        EXPECT_EQ(shot, c.oldShot) << c.name;
        bool still = false;
        bool video = false;
        EXPECT_EQ(PCQuova::isNewQuovaFile(name, &still, &video), c.newForm) << c.name;
        EXPECT_EQ(still, c.newStill) << c.name;
        EXPECT_EQ(video, c.newVideo) << c.name;
    }
    EXPECT_EQ(PCQuova::quovaName(QStringLiteral("IMAG0001_QUOVA0001_SHOT.jpg")), QStringLiteral("IMAG0001"));
    EXPECT_EQ(PCQuova::quovaName(QStringLiteral("IMAG0001_quovavideo.mp4")), QStringLiteral("IMAG0001"));
    EXPECT_EQ(PCQuova::getNewQuovaName(QStringLiteral("QUOVA_0001.mp4")), QStringLiteral("QUOVA_0001"));
}
