#include "PCHomeViewController.h"

#include "PCMediaToolbarViewController.h"

PCHomeViewController::PCHomeViewController() = default;

PCHomeViewController::~PCHomeViewController() = default;
