#include "QVQuovaPlayerViewController.h"

QVQuovaPlayerViewController::QVQuovaPlayerViewController() = default;

QVQuovaPlayerViewController::~QVQuovaPlayerViewController() = default;
