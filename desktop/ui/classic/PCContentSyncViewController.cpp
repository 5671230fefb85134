#include "PCContentSyncViewController.h"

PCContentSyncViewController::PCContentSyncViewController() = default;

PCContentSyncViewController::~PCContentSyncViewController() = default;
