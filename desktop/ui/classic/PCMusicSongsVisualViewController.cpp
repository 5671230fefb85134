#include "PCMusicSongsVisualViewController.h"

PCMusicSongsVisualViewController::PCMusicSongsVisualViewController() = default;

PCMusicSongsVisualViewController::~PCMusicSongsVisualViewController() = default;
