#include "PCGalleryAlbumViewController.h"

PCGalleryAlbumViewController::PCGalleryAlbumViewController() = default;

PCGalleryAlbumViewController::~PCGalleryAlbumViewController() = default;
