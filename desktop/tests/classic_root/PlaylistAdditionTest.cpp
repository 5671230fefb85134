// Songs added to a playlist: the window tells the playlists page which one,
// in the identifier form the page reads, so its tile is rebuilt with the
// new count before the user opens it.
#include "ClassicRootTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"

using namespace classicroot;

namespace {

using ClassicPlaylistAdditionTest = ClassicRootTest;

TEST_F(ClassicPlaylistAdditionTest, theRefreshNamesThePlaylistAsTheTextItsPagesRead)
{
    const auto center = OBLNotificationCenter::defaultCenter();
    QStringList refreshed;
    int unreadable = 0;
    const auto id = center->addObserver(QString::fromLatin1(PC_NOTIFICATIONREFRESHSINGLEPLAYLIST),
                                        [&](const OBLNotification& posted) {
                                            if (const auto* text = std::any_cast<QString>(&posted.object()))
                                                refreshed << *text;
                                            else
                                                ++unreadable;
                                        });
    // The library posts the playlist as text; a page may post it wrapped.
    center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATIONADDMUSICTOPLAYLIST), QStringLiteral("P-1")));
    center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATIONADDMUSICTOPLAYLIST),
                                       QVariant(QStringLiteral("P-2"))));
    settle(*clock);
    center->removeObserver(id);
    EXPECT_EQ(refreshed, (QStringList{QStringLiteral("P-1"), QStringLiteral("P-2")}));
    EXPECT_EQ(unreadable, 0);
}

} // namespace
