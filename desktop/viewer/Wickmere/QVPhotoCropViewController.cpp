#include "QVPhotoCropViewController.h"

QVPhotoCropViewController::QVPhotoCropViewController() = default;

QVPhotoCropViewController::~QVPhotoCropViewController() = default;

void QVPhotoCropViewController::resetSelection() {}
