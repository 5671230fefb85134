#include "QVBurstPreviewViewController.h"

QVBurstPreviewViewController::QVBurstPreviewViewController() = default;

QVBurstPreviewViewController::~QVBurstPreviewViewController() = default;
