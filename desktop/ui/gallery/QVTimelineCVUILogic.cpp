#include "QVTimelineCVUILogic.h"

QVTimelineCVUILogic::QVTimelineCVUILogic() = default;
QVTimelineCVUILogic::~QVTimelineCVUILogic() = default;
