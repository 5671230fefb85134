#include "PCPlaylistDetailViewController.h"

PCPlaylistDetailViewController::PCPlaylistDetailViewController() = default;

PCPlaylistDetailViewController::~PCPlaylistDetailViewController() = default;
