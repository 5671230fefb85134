#include "PCDeviceViewController.h"

PCDeviceViewController::PCDeviceViewController() = default;

PCDeviceViewController::~PCDeviceViewController() = default;
