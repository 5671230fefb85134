// What the window hands its pages of a notification's object: the on-phone
// pool's partial change arrives as the dictionary the pages read.
#include "OBLNotification.h"
#include "PCGalleryContent.h"
#include "PCMainWindow.h"
#include "PCMapPool.h"

#include <gtest/gtest.h>

namespace {

TEST(ClassicNotificationObjectTest, aPartialMapChangeArrivesAsItsDictionary)
{
    PCPartialMapChange change;
    change.updateArray = {std::make_shared<PCGalleryContent>(), std::make_shared<PCGalleryContent>()};
    change.relatedUpdateArray = {std::make_shared<PCGalleryContent>()};
    const auto first = std::get<std::shared_ptr<PCGalleryContent>>(change.updateArray.first());

    const QVariantMap info =
        PCMainWindow::notificationObject(OBLNotification::make(QStringLiteral("partial"), change)).toMap();
    const QVariantList updated = info.value(QStringLiteral("updateArray")).toList();
    ASSERT_EQ(updated.size(), 2);
    EXPECT_EQ(std::get<std::shared_ptr<PCGalleryContent>>(updated.first().value<PCMapItem>()), first);
    EXPECT_EQ(info.value(QStringLiteral("relatedUpdateArray")).toList().size(), 1);

    // Objects of no dictionary form stay empty, as before.
    EXPECT_FALSE(PCMainWindow::notificationObject(OBLNotification::make(QStringLiteral("other"), 2.5)).isValid());
}

} // namespace
