#include "FOTACheckinReply.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QVariantList>

namespace {

QString firstWord(const QString& text)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.first();
}

QString lastWord(const QString& text)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.last();
}

} // namespace

std::optional<QVariantMap> FOTACheckinReply::parse(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object().toVariantMap();
}

QVariantMap FOTACheckinReply::firstIntent(const QVariantMap& reply)
{
    const QVariantList intents = reply.value(QStringLiteral("intent")).toList();
    return intents.isEmpty() ? QVariantMap() : intents.first().toMap();
}

QVariant FOTACheckinReply::extraValue(const QVariantMap& intent, const QString& name)
{
    const QVariantList extras = intent.value(QStringLiteral("extra")).toList();
    for (const QVariant& extra : extras) {
        const QVariantMap entry = extra.toMap();
        if (entry.value(QStringLiteral("name")).toString() == name)
            return entry.value(QStringLiteral("value"));
    }
    return {};
}

QString FOTACheckinReply::offeredVersion(const QVariantMap& intent)
{
    const QVariant prompt = extraValue(intent, QStringLiteral("promptMessage"));
    const QString version = prompt.isValid() ? lastWord(prompt.toString()) : QString();
    return version.isNull() ? QStringLiteral("") : version;
}

FOTACheckinReply::Outcome FOTACheckinReply::evaluate(const QVariantMap& reply, bool upgrade,
                                                     const QString& installedVersion)
{
    Outcome outcome;
    outcome.version = QStringLiteral("");
    if (!reply.contains(QStringLiteral("stats_ok"))) {
        outcome.accessFail = true;
        return outcome;
    }
    const QVariantMap intent = firstIntent(reply);
    if (intent.value(QStringLiteral("action")).toString() != updateAction)
        return outcome;
    outcome.status = upgrade ? 20 : 30;
    outcome.version = offeredVersion(intent);
    // Only an update can be "up to date": a repair re-flashes the version
    // the phone runs.
    const QString installed = firstWord(installedVersion);
    if (upgrade && !installed.isEmpty() && outcome.version == installed)
        outcome.status = 1;
    return outcome;
}
