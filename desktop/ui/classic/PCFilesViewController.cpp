#include "PCFilesViewController.h"

PCFilesViewController::PCFilesViewController() = default;

PCFilesViewController::~PCFilesViewController() = default;
