#include "PCMoreViewController.h"

#include "PCMediaToolbarViewController.h"

PCMoreViewController::PCMoreViewController() = default;

PCMoreViewController::~PCMoreViewController() = default;
