#include "DCCommonUtility.h"

#include <QUuid>

QString DCCommonUtility::createUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
