#include "FOTATestConfiguration.h"

#include <QXmlStreamReader>

std::optional<FOTATestConfiguration> FOTATestConfiguration::parse(const QByteArray& xml)
{
    FOTATestConfiguration configuration;
    QXmlStreamReader reader(xml);
    if (!reader.readNextStartElement())
        return std::nullopt;
    while (reader.readNextStartElement()) {
        const auto name = reader.name();
        if (name == QLatin1String("device")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            Device device;
            device.cid = attributes.value(QLatin1String("cid")).toString();
            device.mid = attributes.value(QLatin1String("mid")).toString();
            if (attributes.hasAttribute(QLatin1String("cid")) && attributes.hasAttribute(QLatin1String("mid")))
                configuration.devices.append(device);
            reader.skipCurrentElement();
        } else if (name == QLatin1String("WQWFOTATest") || name == QLatin1String("FOTAServerURL")) {
            QString& slot = name == QLatin1String("WQWFOTATest") ? configuration.wqwfotaTest
                                                                  : configuration.serverURL;
            const bool first = slot.isNull();
            QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            if (text.isNull())
                text = QStringLiteral("");
            if (first)
                slot = text;
        } else {
            reader.skipCurrentElement();
        }
    }
    // The rest of the document must be well formed too: a cut file is no
    // configuration.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        return std::nullopt;
    return configuration;
}

std::optional<FOTATestConfiguration::Device> FOTATestConfiguration::deviceFor(const QString& cid,
                                                                              const QString& mid) const
{
    for (const Device& device : devices) {
        if (device.cid == cid && device.mid == mid)
            return device;
    }
    return std::nullopt;
}

bool FOTATestConfiguration::isBareName(const QString& name)
{
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0))
        && !name.contains(QStringLiteral(".."));
}
