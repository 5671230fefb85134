#include "QVHomeSummaryLanguageTables.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace QVHomeSummaryLanguageTables {

namespace {

const QString kTable = QStringLiteral("Localizable");

QStringList folderNames(const QString& language)
{
    QStringList names{language};
    QString underscored = language;
    underscored.replace(QLatin1Char('-'), QLatin1Char('_'));
    names.append(underscored);
    names.append(language.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0));
    names.removeDuplicates();
    names.removeAll(QString());
    return names;
}

} // namespace

std::optional<QHash<QString, QString>> localizableTable(const QString& language)
{
    for (const QString& name : folderNames(language)) {
        const QDir folder(QStringLiteral(":/%1.lproj").arg(name));
        const QStringList files = folder.entryList({kTable + QStringLiteral(".json"), kTable + QStringLiteral(".*.json")},
                                                   QDir::Files, QDir::Name);
        if (files.isEmpty())
            continue;
        QHash<QString, QString> texts;
        for (const QString& file : files) {
            QFile table(folder.filePath(file));
            if (!table.open(QIODevice::ReadOnly))
                continue;
            const QJsonObject object = QJsonDocument::fromJson(table.readAll()).object();
            for (auto it = object.begin(); it != object.end(); ++it)
                texts.insert(it.key(), it.value().toString());
        }
        return texts;
    }
    return std::nullopt;
}

} // namespace QVHomeSummaryLanguageTables
