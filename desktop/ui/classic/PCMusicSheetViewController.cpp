#include "PCMusicSheetViewController.h"

PCMusicSheetViewController::PCMusicSheetViewController() = default;

PCMusicSheetViewController::~PCMusicSheetViewController() = default;
