// Where a phone file lands below an import folder: the whole phone path,
// cleaned, and never outside the folder.
#include "PCDeviceImport.h"

#include <gtest/gtest.h>

namespace {

TEST(ImportTargetTest, aPhonePathLandsCleanedBelowTheFolderOrNowhere)
{
    const struct
    {
        const char* folder;
        const char* devicePath;
        const char* target; // empty: not imported
    } cases[] = {
        {"/lib/GALLERY", "/sdcard/DCIM/Camera/IMG_1.jpg", "/lib/GALLERY/sdcard/DCIM/Camera/IMG_1.jpg"},
        {"/lib/GALLERY/", "/sdcard/a.jpg", "/lib/GALLERY/sdcard/a.jpg"},
        {"/lib/./GALLERY", "/sdcard/a.jpg", "/lib/GALLERY/sdcard/a.jpg"},
        {"/lib/GALLERY", "sdcard/a.jpg", "/lib/GALLERY/sdcard/a.jpg"},
        {"/lib/GALLERY", "//sdcard//a.jpg", "/lib/GALLERY/sdcard/a.jpg"},
        {"/lib/GALLERY", "/sdcard/./DCIM/../a.jpg", "/lib/GALLERY/sdcard/a.jpg"},
        {"/lib/GALLERY", "/sdcard/a.jpg/", "/lib/GALLERY/sdcard/a.jpg"},
        {"/lib/GALLERY", "/sdcard/..a/b..", "/lib/GALLERY/sdcard/..a/b.."},
        {"/lib/GALLERY", "/sdcard/../../x.jpg", ""},
        {"/lib/GALLERY", "/..", ""},
        {"/lib/GALLERY", "/", ""},
        {"/lib/GALLERY", "", ""},
        {"/lib/GALLERY", ".", ""},
        {"", "/sdcard/a.jpg", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.folder << " + " << c.devicePath);
        EXPECT_EQ(PCDeviceImport::targetBelow(QString::fromUtf8(c.folder), QString::fromUtf8(c.devicePath)),
                  QString::fromUtf8(c.target));
    }
    EXPECT_EQ(PCDeviceImport::targetBelow(QStringLiteral("/lib/GALLERY"), QStringLiteral("/sdcard/a") + QChar(u'\0') + QStringLiteral(".jpg")), QString());
}

} // namespace
