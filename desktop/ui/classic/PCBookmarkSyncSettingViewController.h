#pragma once
// The bookmarks sync settings of the connected phone: the browser its
// bookmarks are synchronised with.
#include "PCPIMSyncSettingViewController.h"

class PCBookmarkSyncSettingViewController : public PCPIMSyncSettingViewController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCBookmarkSyncSettingViewController";

    PCBookmarkSyncSettingViewController();
    ~PCBookmarkSyncSettingViewController() override;
};
