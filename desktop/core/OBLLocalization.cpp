#include "OBLLocalization.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>

namespace {

const QString tablesFolder = QStringLiteral(":/en.lproj");

using Table = QHash<QString, QString>;

Table loadTable(const QString& table)
{
    Table texts;
    const QStringList files = QDir(tablesFolder).entryList({table + QStringLiteral(".json"), table + QStringLiteral(".*.json")},
                                                           QDir::Files, QDir::Name);
    for (const QString& name : files) {
        QFile file(QDir(tablesFolder).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = object.begin(); it != object.end(); ++it)
            texts.insert(it.key(), it.value().toString());
    }
    return texts;
}

} // namespace

QString OBLLocalization::localizedString(const QString& key, const QString& table, const QString& defaultText)
{
    static std::mutex mutex;
    static QHash<QString, Table> tables;
    const QString tableName = table.isEmpty() ? QStringLiteral("Localizable") : table;
    QString text;
    {
        const std::scoped_lock lock(mutex);
        auto found = tables.find(tableName);
        if (found == tables.end())
            found = tables.insert(tableName, loadTable(tableName));
        text = found->value(key);
    }
    if (!text.isNull())
        return text;
    return defaultText.isEmpty() ? key : defaultText;
}
