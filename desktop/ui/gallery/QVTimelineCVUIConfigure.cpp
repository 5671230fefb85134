#include "QVTimelineCVUIConfigure.h"

QVTimelineCVUIConfigure::QVTimelineCVUIConfigure() = default;
QVTimelineCVUIConfigure::~QVTimelineCVUIConfigure() = default;
