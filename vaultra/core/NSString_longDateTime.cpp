#include "NSString_longDateTime.h"

qint64 longDateTime(const QString&) { return 0; }
