#include "PCCalendarSyncSettingViewController.h"

PCCalendarSyncSettingViewController::PCCalendarSyncSettingViewController() : PCPIMSyncSettingViewController(Kind::Calendar) {}

PCCalendarSyncSettingViewController::~PCCalendarSyncSettingViewController() = default;
