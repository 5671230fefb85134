#include "PCPeopleSyncSettingViewController.h"

PCPeopleSyncSettingViewController::PCPeopleSyncSettingViewController() = default;

PCPeopleSyncSettingViewController::~PCPeopleSyncSettingViewController() = default;
