#include "PCMusicArtistDetailViewController.h"

PCMusicArtistDetailViewController::PCMusicArtistDetailViewController() = default;

PCMusicArtistDetailViewController::~PCMusicArtistDetailViewController() = default;
