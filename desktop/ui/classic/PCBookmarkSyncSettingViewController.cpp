#include "PCBookmarkSyncSettingViewController.h"

PCBookmarkSyncSettingViewController::PCBookmarkSyncSettingViewController() = default;

PCBookmarkSyncSettingViewController::~PCBookmarkSyncSettingViewController() = default;
