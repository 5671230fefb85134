#include "PCTransferViewController.h"

PCTransferViewController::PCTransferViewController() = default;

PCTransferViewController::~PCTransferViewController() = default;
