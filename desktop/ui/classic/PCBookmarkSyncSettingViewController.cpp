#include "PCBookmarkSyncSettingViewController.h"

PCBookmarkSyncSettingViewController::PCBookmarkSyncSettingViewController() : PCPIMSyncSettingViewController(Kind::Bookmarks) {}

PCBookmarkSyncSettingViewController::~PCBookmarkSyncSettingViewController() = default;
