#include "DCCommonUtility.h"

#include <QUuid>

QString DCCommonUtility::createUUID()
{
    // Hex digits and dashes only: upper-cased as bytes, not by Unicode's rules.
    return QString::fromLatin1(QUuid::createUuid().toByteArray(QUuid::WithoutBraces).toUpper());
}
