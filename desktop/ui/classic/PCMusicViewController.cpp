#include "PCMusicViewController.h"

#include "PCMediaToolbarViewController.h"

PCMusicViewController::PCMusicViewController() = default;

PCMusicViewController::~PCMusicViewController() = default;
