#include "PCPeopleSyncSettingViewController.h"

PCPeopleSyncSettingViewController::PCPeopleSyncSettingViewController() : PCPIMSyncSettingViewController(Kind::Contacts) {}

PCPeopleSyncSettingViewController::~PCPeopleSyncSettingViewController() = default;
