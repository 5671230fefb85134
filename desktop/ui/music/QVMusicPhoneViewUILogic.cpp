#include "QVMusicPhoneViewUILogic.h"

void QVMusicPhoneViewUILogic::removeMedia(QObject*, const QList<int>&) {}
