// Every key the program looks up in its string tables has an English text,
// and the texts speak to a user of this program on Linux. A key without a
// text would be shown to the user as the key itself, so the sources are read
// for the keys they look up: literal keys handed to the lookup, to the small
// per-file text helpers that wrap it, and to the "...Key" fields of the
// tables of rows that pages keep.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString sourceRoot = QStringLiteral(ORBILO_SOURCE_DIR);

QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every table's texts by key (the tables are looked up as one).
QHash<QString, QString> englishTexts(QStringList* broken = nullptr)
{
    QHash<QString, QString> texts;
    const QDir folder(sourceRoot + QStringLiteral("/desktop/Resources/en.lproj"));
    for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(readAll(folder.filePath(name)).toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            if (broken)
                broken->append(name + QStringLiteral(": ") + error.errorString());
            continue;
        }
        const QJsonObject object = document.object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!it.value().isString() && broken)
                broken->append(name + QStringLiteral(": ") + it.key() + QStringLiteral(" is not a text"));
            // The tables are read as one: a key given two texts shows whichever file is read last.
            if (broken && texts.contains(it.key()) && texts.value(it.key()) != it.value().toString())
                broken->append(name + QStringLiteral(": ") + it.key() + QStringLiteral(" has another text in an earlier table"));
            texts.insert(it.key(), it.value().toString());
        }
    }
    return texts;
}

struct SourceFile
{
    QString path;
    QString text;
};

QList<SourceFile> programSources()
{
    QList<SourceFile> files;
    for (const char* top : {"desktop", "pim", "monitor"}) {
        QDirIterator it(sourceRoot + QLatin1Char('/') + QLatin1String(top), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QLatin1String("/tests/")) || path.contains(QLatin1String("/bench/")))
                continue;
            files.append({path.mid(sourceRoot.size() + 1), readAll(path)});
        }
    }
    return files;
}

// A C++ string literal, bare or wrapped as the code wraps its keys.
const QString literal = QStringLiteral(R"re((?:QStringLiteral\(|QLatin1String\(|QString::fromLatin1\()?"((?:[^"\\]|\\.)*)")re");

int lineOf(const QString& text, qsizetype offset)
{
    return int(text.left(offset).count(QLatin1Char('\n'))) + 1;
}

// The literals of a brace row, split at the commas that stand outside them.
QStringList rowFields(const QString& row)
{
    QStringList fields;
    QString field;
    bool inLiteral = false;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const QChar c = row.at(i);
        if (inLiteral && c == QLatin1Char('\\') && i + 1 < row.size()) {
            field += c;
            field += row.at(++i);
            continue;
        }
        if (c == QLatin1Char('"'))
            inLiteral = !inLiteral;
        if (c == QLatin1Char(',') && !inLiteral) {
            fields.append(field.trimmed());
            field.clear();
            continue;
        }
        field += c;
    }
    fields.append(field.trimmed());
    return fields;
}

struct KeyUse
{
    QString key;
    QString where;
};

QList<KeyUse> keysLookedUp(const QList<SourceFile>& files)
{
    // Helpers of the form `QString name(const char* key, ...) { ... localizedString ... }`.
    static const QRegularExpression helperDefinition(
        QStringLiteral(R"re(QString\s+(\w+)\s*\(\s*const\s+(?:char\s*\*|QString\s*&)\s*key\b[^)]*\)\s*\{([^}]*)\})re"));
    QHash<QString, QSet<QString>> headerHelpers;
    QHash<QString, QSet<QString>> fileHelpers;
    for (const SourceFile& file : files) {
        for (auto match = helperDefinition.globalMatch(file.text); match.hasNext();) {
            const auto m = match.next();
            if (!m.captured(2).contains(QLatin1String("localizedString")))
                continue;
            (file.path.endsWith(QLatin1String(".h")) ? headerHelpers : fileHelpers)[file.path].insert(m.captured(1));
        }
    }

    static const QRegularExpression keyTableStruct(QStringLiteral(R"re(struct\s*(\w*)\s*\{([^{}]*)\}\s*(\w*))re"));
    static const QRegularExpression keyField(QStringLiteral(R"re(const\s+char\s*\*\s*(\w*[kK]ey)\s*$)re"));
    static const QRegularExpression row(QStringLiteral(R"re(\{([^{}]*)\})re"));
    static const QRegularExpression bareLiteral(QStringLiteral(R"re(^"((?:[^"\\]|\\.)*)"$)re"));
    static const QRegularExpression declaration(QStringLiteral(R"re((\w+)\s+$)re"));

    QList<KeyUse> uses;
    for (const SourceFile& file : files) {
        auto add = [&](const QString& key, qsizetype offset) {
            uses.append({key, file.path + QLatin1Char(':') + QString::number(lineOf(file.text, offset))});
        };
        QSet<QString> helpers = fileHelpers.value(file.path);
        for (auto it = headerHelpers.begin(); it != headerHelpers.end(); ++it) {
            if (it.key() == file.path || file.text.contains(QLatin1Char('/') + QFileInfo(it.key()).fileName() + QLatin1Char('"'))
                || file.text.contains(QLatin1Char('"') + QFileInfo(it.key()).fileName() + QLatin1Char('"')))
                helpers.unite(it.value());
        }
        QStringList calls{QStringLiteral(R"re(localizedString\(\s*)re") + literal};
        for (const QString& helper : helpers)
            calls.append(QStringLiteral(R"re((?<![\w.>:]))re") + helper + QStringLiteral(R"re(\(\s*)re") + literal);
        for (const QString& pattern : calls) {
            const QRegularExpression call(pattern);
            const bool direct = pattern.startsWith(QLatin1String("localizedString"));
            for (auto match = call.globalMatch(file.text); match.hasNext();) {
                const auto m = match.next();
                // `QString text("...")` declares a variable that shares a helper's name.
                const auto before = declaration.match(file.text.left(m.capturedStart()).right(40));
                if (!direct && before.hasMatch()
                    && !QStringList{QStringLiteral("return"), QStringLiteral("case"), QStringLiteral("else")}.contains(before.captured(1)))
                    continue;
                add(m.captured(1), m.capturedStart(1));
            }
        }
        if (!file.text.contains(QLatin1String("localizedString")) && helpers.isEmpty())
            continue;
        // Tables of rows whose struct names a "...Key" field: the rows' literal at that place.
        for (auto match = keyTableStruct.globalMatch(file.text); match.hasNext();) {
            const auto m = match.next();
            QList<int> keyIndexes;
            const QStringList fields = m.captured(2).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            for (int i = 0; i < fields.size(); ++i) {
                const QString field = fields.at(i).trimmed();
                if (field.isEmpty())
                    continue;
                if (keyField.match(field).hasMatch())
                    keyIndexes.append(i);
            }
            if (keyIndexes.isEmpty())
                continue;
            // The table: `Name rows[] = {` after the struct, or the struct's own variable.
            const QString typeName = m.captured(1);
            qsizetype start = -1;
            if (!m.captured(3).isEmpty() && file.text.mid(m.capturedEnd(3), 8).contains(QLatin1Char('[')))
                start = file.text.indexOf(QLatin1Char('{'), m.capturedEnd(3));
            else if (!typeName.isEmpty()) {
                const QRegularExpression table(QStringLiteral(R"re(\b)re") + typeName + QStringLiteral(R"re(\s+\w+\s*\[\s*\w*\s*\]\s*=\s*\{)re"));
                const auto t = table.match(file.text, m.capturedEnd());
                if (t.hasMatch())
                    start = t.capturedEnd() - 1;
            }
            if (start < 0)
                continue;
            const qsizetype end = file.text.indexOf(QLatin1String("};"), start);
            for (auto rows = row.globalMatch(file.text.mid(start + 1, end - start - 1)); rows.hasNext();) {
                const auto r = rows.next();
                const QStringList values = rowFields(r.captured(1));
                for (int index : keyIndexes) {
                    if (index >= values.size())
                        continue;
                    const auto value = bareLiteral.match(values.at(index));
                    if (value.hasMatch() && !value.captured(1).isEmpty())
                        add(value.captured(1), start + 1 + r.capturedStart());
                }
            }
        }
    }
    return uses;
}

} // namespace

TEST(StringTables, everyTableIsAnObjectOfTexts)
{
    QStringList broken;
    const auto texts = englishTexts(&broken);
    EXPECT_TRUE(broken.isEmpty()) << broken.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(texts.size(), 500);
}

TEST(StringTables, everyKeyTheProgramLooksUpHasAText)
{
    const auto texts = englishTexts();
    const QList<KeyUse> uses = keysLookedUp(programSources());
    // The reading itself is checked on keys it must find: a plain call, a
    // file's helper, a header's helper and a table row.
    QSet<QString> found;
    for (const KeyUse& use : uses)
        found.insert(use.key);
    for (const char* known : {"IDS_Unexist_File", "NoData_Music_Files", "No_Playlist", "Document_Sync_Path",
                              "PIM_Calendar_Reminder_None", "FilterBy"})
        EXPECT_TRUE(found.contains(QLatin1String(known))) << "the source reading missed " << known;
    EXPECT_GT(found.size(), 500);

    QStringList missing;
    for (const KeyUse& use : uses) {
        if (!texts.contains(use.key))
            missing.append(use.where + QStringLiteral(": ") + use.key);
    }
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " keys without a text:\n"
                                   << missing.join(QLatin1Char('\n')).toStdString();
}

TEST(StringTables, textsSpeakOfThisComputerAndThePhone)
{
    // Words of another platform or of a touch screen, which a user of this
    // program on Linux clicks on.
    const struct
    {
        const char* pattern;
        const char* why;
    } wrongWords[] = {
        {R"re(\bMacs?\b)re", "the computer is not a Mac"},
        {R"re(\btap\b)re", "buttons of the window are clicked"},
        {R"re(\bFinder\b)re", "files are shown in the file manager"},
    };
    const auto texts = englishTexts();
    for (const auto& wrong : wrongWords) {
        SCOPED_TRACE(wrong.why);
        const QRegularExpression pattern(QLatin1String(wrong.pattern), QRegularExpression::CaseInsensitiveOption);
        QStringList found;
        for (auto it = texts.begin(); it != texts.end(); ++it) {
            if (pattern.match(it.value()).hasMatch())
                found.append(it.key() + QStringLiteral(": ") + it.value());
        }
        found.sort();
        EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    }
}
