#pragma once
// The bookmarks sync settings of the connected phone.
#include "PCContentSyncViewController.h"

class PCBookmarkSyncSettingViewController : public PCContentSyncViewController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCBookmarkSyncSettingViewController";

    PCBookmarkSyncSettingViewController();
    ~PCBookmarkSyncSettingViewController() override;
};
