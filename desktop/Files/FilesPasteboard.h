#pragma once
// The Files page's private clipboard and drag formats: "myNodesPBoardType"
// carries an archive of the page's items, "src" the storage they came from
// ("1" internal, "2" SD card). Computer files travel as text/uri-list.
#include <QString>
#include <QStringList>

class QMimeData;

namespace FilesPasteboard {

inline const QString nodesType = QStringLiteral("myNodesPBoardType");
inline const QString srcType = QStringLiteral("src");

bool hasNodes(const QMimeData* data);
// The local files the data names, in order; empty when none.
QStringList fileNames(const QMimeData* data);
// The "src" entry's integer; 0 without one.
int sourceStorage(const QMimeData* data);

} // namespace FilesPasteboard
