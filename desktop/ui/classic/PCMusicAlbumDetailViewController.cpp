#include "PCMusicAlbumDetailViewController.h"

PCMusicAlbumDetailViewController::PCMusicAlbumDetailViewController() = default;

PCMusicAlbumDetailViewController::~PCMusicAlbumDetailViewController() = default;
