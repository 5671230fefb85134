#include "PCMusicSettingsViewController.h"

PCMusicSettingsViewController::PCMusicSettingsViewController() = default;

PCMusicSettingsViewController::~PCMusicSettingsViewController() = default;
