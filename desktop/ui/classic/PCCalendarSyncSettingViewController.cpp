#include "PCCalendarSyncSettingViewController.h"

PCCalendarSyncSettingViewController::PCCalendarSyncSettingViewController() = default;

PCCalendarSyncSettingViewController::~PCCalendarSyncSettingViewController() = default;
