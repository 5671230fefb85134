#include "PCMusicPlaylistsViewController.h"

PCMusicPlaylistsViewController::PCMusicPlaylistsViewController() = default;

PCMusicPlaylistsViewController::~PCMusicPlaylistsViewController() = default;
