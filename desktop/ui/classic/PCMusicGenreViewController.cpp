#include "PCMusicGenreViewController.h"

PCMusicGenreViewController::PCMusicGenreViewController() = default;

PCMusicGenreViewController::~PCMusicGenreViewController() = default;
