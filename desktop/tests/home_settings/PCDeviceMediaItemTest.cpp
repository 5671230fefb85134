// The phone detail panel's category item: switching a category on asks the
// panel, and a phone with too little storage leaves the category off.
#include "PCCheckBox_LineBreak.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMediaItem.h"
#include "PCHoverButton.h"

#include "OBLPresenter.h"
#include "OBLScriptedPresenter.h"

#include <gtest/gtest.h>

namespace {

class Panel : public PCDeviceMediaItemDelegate
{
public:
    void deviceMediaDetail(const std::shared_ptr<PCDeviceMediaData>&) override { ++details; }
    bool deviceMediaCanSync(const std::shared_ptr<PCDeviceMediaData>&) override { return roomy; }
    void deviceMediaSyncOption(const std::shared_ptr<PCDeviceMediaData>& media) override
    {
        switches.append(media->syncOption().syncON());
    }
    bool roomy = true;
    int details = 0;
    QList<int> switches;
};

TEST(homeSettingsMediaItem, tooLittleStorageShowsNoSpaceAndLeavesTheCategoryOff)
{
    const auto presenter = std::dynamic_pointer_cast<OBLScriptedPresenter>(OBLPresenter::shared());
    ASSERT_TRUE(presenter);
    presenter->answer(QStringLiteral("STORAGE_NO_SPACE"), 1);
    Panel panel;
    PCDeviceMediaItem item;
    item.setMediaItemDelegate(&panel);
    const auto gallery = std::make_shared<PCDeviceMediaData>(2);
    gallery->setSyncEnabled(true);
    item.setRepresentedObject(gallery);
    EXPECT_EQ(item.colorView()->palette().color(QPalette::Window), QColor::fromRgbF(0.98f, 0.07f, 0.0f));

    panel.roomy = false;
    item.mediaSyncChck()->setState(1);
    item.enableMediaSync();
    EXPECT_FALSE(item.mediaSyncChck()->checked());
    EXPECT_EQ(gallery->syncOption().syncON(), 0);
    EXPECT_TRUE(panel.switches.isEmpty());
    ASSERT_EQ(presenter->requests().size(), 1u);

    panel.roomy = true;
    item.mediaSyncChck()->setState(1);
    item.enableMediaSync();
    EXPECT_EQ(gallery->syncOption().syncON(), 1);
    item.mediaSyncChck()->setState(0);
    item.enableMediaSync();
    EXPECT_EQ(panel.switches, (QList<int>{1, 0}));

    item.setSelected(true);
    EXPECT_EQ(panel.details, 1);
    gallery->setSyncEnabled(false);
    item.syncEnabledChanged();
    EXPECT_FALSE(item.mediaSyncChck()->isEnabled());
    EXPECT_TRUE(item.mediaSettingButn()->isHidden());
}

} // namespace
