#include "QVStatusTransformers.h"

#include "NSImage_Utility.h"
#include "OBLLocalization.h"

#include <QImage>

#include <array>
#include <utility>

namespace {

QVariant transformerImage(const char* name)
{
    return QVariant::fromValue(imageNamed_2(QString::fromLatin1(name)));
}

QVariant transformerText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QLatin1String(""));
}

QVariant statusImage(qint64 value)
{
    switch (value) {
    case 1:
        return transformerImage("phone-white");
    case 126:
        return transformerImage("removePhone-mouseover");
    case 127:
        return transformerImage("removePhone-selected");
    case -126:
        return transformerImage("addPhone-mouseover");
    case -127:
        return transformerImage("addPhone-selected");
    default:
        return {};
    }
}

QVariant inPhoneImage(qint64 value)
{
    return value > 0 ? transformerImage("inPhone") : QVariant();
}

QVariant indicatorImage(qint64 value)
{
    if (value < 0)
        return {};
    return transformerImage(value == 0 ? "addPhone-green" : "removePhone-green");
}

QVariant albumIndicatorImage(qint64 value)
{
    if (value < 0)
        return {};
    return transformerImage(value == 0 ? "addPhone_inDetail" : "removePhone_inDetail");
}

QVariant listIndicatorImage(qint64 value)
{
    switch (value) {
    case 0:
        return transformerImage("addPhone-selected");
    case 1:
        return transformerImage("removePhone-selected");
    case 2:
        return transformerImage("addPhone-mouseover");
    case 3:
        return transformerImage("removePhone-mouseover");
    default:
        return {};
    }
}

QVariant toolTip(qint64 value)
{
    switch (value) {
    case -2:
    case 0:
    case 2:
        return transformerText("Tips_For_Sendtophone");
    case 1:
    case 3:
        return transformerText("Tips_For_Removefromphone");
    default:
        return {};
    }
}

using TransformerRule = QVariant (*)(qint64);

const std::array<std::pair<const char*, TransformerRule>, 6> kTransformers{{
    {"StatusTransformer", statusImage},
    {"ImageTransformer", inPhoneImage},
    {"IndicatorTransformer", indicatorImage},
    {"AlbumIndicatorTransformer", albumIndicatorImage},
    {"ListIndicatorTransformer", listIndicatorImage},
    {"ToolTipTransformer", toolTip},
}};

} // namespace

namespace QVStatusTransformers {

Transform transformerNamed(const QString& name)
{
    for (const auto& [transformerName, rule] : kTransformers) {
        if (name == QLatin1String(transformerName)) {
            return [rule](const QVariant& number) -> QVariant {
                if (!number.isValid() || number.isNull())
                    return {};
                return rule(number.toLongLong());
            };
        }
    }
    return {};
}

QStringList transformerNames()
{
    QStringList names;
    for (const auto& entry : kTransformers)
        names.append(QString::fromLatin1(entry.first));
    return names;
}

} // namespace QVStatusTransformers
