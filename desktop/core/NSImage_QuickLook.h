#pragma once
// The image helpers' forms that ask the platform for a file's thumbnail
// (pictures, video frames, song covers; see OBLQuickLook).
#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

// The thumbnail no larger than the size; null for a missing path or a file
// without one.
QImage quickLookImageByPath(const QString& path, QSizeF withMaxSize);
// That thumbnail as JPEG (quality 80); empty when there is none.
QByteArray imageData(const QString& path, QSizeF ofSize);
// The thumbnail, or else the file's icon at the size. Main thread: the icon
// comes from the widget style.
QImage imageWithPreviewOfFileAtPath(const QString& path, QSizeF ofSize, bool asIcon);
