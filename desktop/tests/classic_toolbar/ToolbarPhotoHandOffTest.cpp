// The photo hand-off after a sync: the folder named from the phone's UUID
// (refused outside [A-Za-z0-9-]), its watch ended when the toolbar goes,
// and the backup engine's messages left to the toolbar while it lives.
#include "ClassicToolbarTestSupport.h"

#include "PCDeviceOperation.h"

#include <QFile>

using namespace classictoolbar;

class ToolbarPhotoHandOffTest : public ClassicToolbarTest
{
};

TEST_F(ToolbarPhotoHandOffTest, theHandOffFolderTakesOnlyPlainUUIDs)
{
    const QString root = home->path();
    const struct
    {
        const char* uuid;
        bool accepted;
    } cases[] = {{"ZELTO-1234-abcd", true}, {"", false}, {"../escape", false}, {"a/b", false},
                 {"with space", false}, {"dot.ted", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uuid);
        const QString path = PCMediaToolbarViewController::autoImportPath(root, QString::fromLatin1(c.uuid));
        EXPECT_EQ(path, c.accepted ? root + QStringLiteral("/Auto Import/") + QString::fromLatin1(c.uuid) : QString());
    }
    EXPECT_TRUE(PCMediaToolbarViewController::autoImportPath(root + QStringLiteral("/missing"), QStringLiteral("A1"))
                    .isEmpty());
}

TEST_F(ToolbarPhotoHandOffTest, theFolderWatchEndsWithTheToolbar)
{
    const auto phone = makePhone(QStringLiteral("PHONE-A"));
    const QString folder = home->path() + QStringLiteral("/Auto Import/PHONE-A");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile photo(folder + QStringLiteral("/IMG_0001.jpg"));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.close();
    const QString root = home->path();
    PCMediaToolbarViewController::setPhotoLibraryRoot([root] { return root; });
    OBLUserDefaults::setObject(QStringLiteral("PHONE-AImportAllPhotos"), true);
    connect(phone);
    EXPECT_TRUE(PCDeviceOperation::backupMessagesShownElsewhere());
    toolbar->syncStarted(phone->deviceUUID());
    toolbar->syncFinished(phone->deviceUUID());
    EXPECT_TRUE(toolbar->isMonitoringAutoImport());
    // The window's quit: the watch ends without rescanning and is joined.
    toolbar->stopMonitoringAutoImport();
    EXPECT_FALSE(toolbar->isMonitoringAutoImport());
    toolbar.reset();
    EXPECT_FALSE(PCDeviceOperation::backupMessagesShownElsewhere());
    toolbar = OBLViewController::make<PCMediaToolbarViewController>();
}
