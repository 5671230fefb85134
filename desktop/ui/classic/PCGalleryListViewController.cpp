#include "PCGalleryListViewController.h"

PCGalleryListViewController::PCGalleryListViewController() = default;

PCGalleryListViewController::~PCGalleryListViewController() = default;
