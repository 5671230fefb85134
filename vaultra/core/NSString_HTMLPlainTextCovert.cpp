#include "NSString_HTMLPlainTextCovert.h"

QString& xmlSimpleUnescape(QString& text) { return text; }
QString& xmlSimpleEscape(QString& text) { return text; }
QString htmlConvertToPainText(const QString& text) { return text; }
QString painTextConvertToHtml(const QString& text) { return text; }
