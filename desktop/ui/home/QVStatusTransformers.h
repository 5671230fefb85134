#pragma once
// The value transformers through which the pages turn an on-phone status
// number into a picture or a tool tip, found by their names as the pages'
// layouts give them: "StatusTransformer", "ImageTransformer",
// "IndicatorTransformer", "AlbumIndicatorTransformer",
// "ListIndicatorTransformer" and "ToolTipTransformer". None transforms back.
#include <QStringList>
#include <QVariant>

#include <functional>

namespace QVStatusTransformers {

// Takes a number (an invalid variant for none) and gives a QImage, a
// QString, or an invalid variant for none.
using Transform = std::function<QVariant(const QVariant&)>;

// Null for a name no transformer has.
Transform transformerNamed(const QString& name);
QStringList transformerNames();

} // namespace QVStatusTransformers
