#include "ABVCard.h"

#include "ABGlobals.h"
#include "ABPerson.h"

#include <QTimeZone>
#include <QVariantMap>

namespace {

// A card is outside input (a file another program wrote): its reading is
// bounded. No contact comes near these; a card past one is refused.
constexpr qsizetype kMaxCardBytes = 16 * 1024 * 1024;
constexpr qsizetype kMaxLines = 10000;
// An unfolded line; a photo's Base64 is the longest a card has.
constexpr qsizetype kMaxLineLength = 8 * 1024 * 1024;
// Parameters of one property, each TYPE value counted.
constexpr qsizetype kMaxParameters = 64;

// Label <-> TYPE values, one table for every kind of value. Reading looks
// for the row whose values equal the card's (INTERNET, VOICE and PREF
// ignored); a card's unknown values read as "other".
struct LabelTypes
{
    const QString* label;
    QStringList types;
};

const QList<LabelTypes>& labelTable()
{
    static const QList<LabelTypes> table{
        {&kABPhoneMobileLabel, {QStringLiteral("CELL")}},
        {&kABPhoneMainLabel, {QStringLiteral("X-MAIN")}},
        {&kABPhoneHomeFAXLabel, {QStringLiteral("HOME"), QStringLiteral("FAX")}},
        {&kABPhoneWorkFAXLabel, {QStringLiteral("WORK"), QStringLiteral("FAX")}},
        {&kABPhonePagerLabel, {QStringLiteral("PAGER")}},
        {&kABPhoneiPhoneLabel, {QStringLiteral("X-IPHONE")}},
        {&kABHomeLabel, {QStringLiteral("HOME")}},
        {&kABWorkLabel, {QStringLiteral("WORK")}},
        {&kABOtherLabel, {QStringLiteral("OTHER")}},
        {&kABAnniversaryLabel, {}},
    };
    return table;
}

struct ServiceScheme
{
    const QString* service;
    const char* scheme;
};

const ServiceScheme serviceSchemes[] = {
    {&kABInstantMessageServiceAIM, "aim"},     {&kABInstantMessageServiceMSN, "msnim"},
    {&kABInstantMessageServiceYahoo, "ymsgr"}, {&kABInstantMessageServiceSkype, "skype"},
    {&kABInstantMessageServiceQQ, "qq"},       {&kABInstantMessageServiceGoogleTalk, "gtalk"},
    {&kABInstantMessageServiceICQ, "icq"},     {&kABInstantMessageServiceJabber, "xmpp"},
    {&kABInstantMessageServiceOther, "x-other"},
};

QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': break;
        case ',': out += QStringLiteral("\\,"); break;
        case ';': out += QStringLiteral("\\;"); break;
        default: out += c;
        }
    }
    return out;
}

// Splits at unescaped separators, unescaping each part.
QStringList splitUnescaped(const QString& value, QChar separator)
{
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            current += (next == u'n' || next == u'N') ? QChar(u'\n') : next;
        } else if (c == separator) {
            parts.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.append(current);
    return parts;
}

QString unescaped(const QString& value)
{
    return splitUnescaped(value, QChar()).join(QString());
}

QString joined(const QStringList& parts, QChar separator)
{
    QStringList out;
    for (const QString& part : parts)
        out.append(escaped(part));
    return out.join(separator);
}

// One unfolded line: its name (group prefix dropped, upper case), its
// parameters (names upper case, TYPE values split) and its raw value.
struct ContentLine
{
    QString name;
    QMultiMap<QString, QString> params;
    QString value;

    QStringList types() const
    {
        QStringList list;
        for (const QString& type : params.values(QStringLiteral("TYPE")))
            list.append(type.toUpper());
        return list;
    }
};

bool parseLine(const QString& line, ContentLine* out, QString* why)
{
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == u'"')
            quoted = !quoted;
        else if (line.at(i) == u':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon <= 0) {
        *why = QStringLiteral("is no vCard line");
        return false;
    }
    const QStringView headText = QStringView(line).left(colon);
    if (headText.count(u';') + headText.count(u',') > kMaxParameters) {
        *why = QStringLiteral("has more than %1 parameters").arg(kMaxParameters);
        return false;
    }
    const QStringList head = line.left(colon).split(u';');
    QString name = head.first().trimmed().toUpper();
    if (const qsizetype dot = name.lastIndexOf(u'.'); dot >= 0)
        name = name.mid(dot + 1);
    if (name.isEmpty()) {
        *why = QStringLiteral("is no vCard line");
        return false;
    }
    out->name = name;
    out->params.clear();
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QString param = head.at(i);
        const qsizetype equals = param.indexOf(u'=');
        // A bare value is a TYPE, as vCard 2.1 writes them.
        const QString key = equals < 0 ? QStringLiteral("TYPE") : param.left(equals).trimmed().toUpper();
        const QString values = equals < 0 ? param : param.mid(equals + 1);
        for (QString value : values.split(u',')) {
            value = value.trimmed();
            if (value.startsWith(u'"') && value.endsWith(u'"') && value.size() >= 2)
                value = value.mid(1, value.size() - 2);
            out->params.insert(key, value);
        }
    }
    out->value = line.mid(colon + 1);
    return true;
}

QDate dateOf(const QString& text)
{
    const QString day = text.trimmed().left(10);
    QDate date = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        date = QDate::fromString(text.trimmed().left(8), QStringLiteral("yyyyMMdd"));
    return date;
}

QString dateText(const QVariant& value)
{
    return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// Appends one line folded at 75 octets.
void appendFolded(QByteArray* out, const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    qsizetype start = 0;
    qsizetype width = 75;
    while (bytes.size() - start > width) {
        qsizetype end = start + width;
        // Never split a UTF-8 sequence: back up to its lead byte.
        while (end > start && (static_cast<unsigned char>(bytes.at(end)) & 0xC0) == 0x80)
            --end;
        out->append(bytes.mid(start, end - start));
        out->append("\r\n ");
        start = end;
        width = 74;
    }
    out->append(bytes.mid(start));
    out->append("\r\n");
}

void appendLine(QByteArray* out, const QString& name, const QStringList& types, const QString& value,
                const QString& extraParams = QString())
{
    QString line = name;
    if (!types.isEmpty())
        line += QStringLiteral(";TYPE=") + types.join(u',');
    appendFolded(out, line + extraParams + u':' + value);
}

} // namespace

QStringList ABVCard::typesOfLabel(const QString& label)
{
    for (const LabelTypes& row : labelTable()) {
        if (*row.label == label)
            return row.types;
    }
    return {QStringLiteral("OTHER")};
}

QString ABVCard::labelOfTypes(const QStringList& types)
{
    QStringList wanted;
    for (const QString& type : types) {
        const QString upper = type.toUpper();
        if (upper != u"INTERNET" && upper != u"VOICE" && upper != u"PREF" && !wanted.contains(upper))
            wanted.append(upper);
    }
    if (wanted.isEmpty())
        return kABOtherLabel;
    for (const LabelTypes& row : labelTable()) {
        if (row.types.size() == wanted.size()
            && std::all_of(wanted.cbegin(), wanted.cend(), [&](const QString& t) { return row.types.contains(t); }))
            return *row.label;
    }
    return kABOtherLabel;
}

QString ABVCard::schemeOfService(const QString& service)
{
    for (const ServiceScheme& row : serviceSchemes) {
        if (*row.service == service)
            return QString::fromLatin1(row.scheme);
    }
    return QStringLiteral("x-other");
}

QString ABVCard::serviceOfScheme(const QString& scheme)
{
    for (const ServiceScheme& row : serviceSchemes) {
        if (scheme.compare(QLatin1String(row.scheme), Qt::CaseInsensitive) == 0)
            return *row.service;
    }
    return kABInstantMessageServiceOther;
}

QByteArray ABVCard::write(const ABPerson& person, const QDateTime& rev)
{
    const auto text = [&](const QString& property) { return person.valueForProperty(property).toString(); };
    QByteArray out("BEGIN:VCARD\r\nVERSION:3.0\r\n");
    appendLine(&out, QStringLiteral("UID"), {}, escaped(person.uniqueId()));
    appendLine(&out, QStringLiteral("N"), {},
               joined({text(kABLastNameProperty), text(kABFirstNameProperty), text(kABMiddleNameProperty), QString(),
                       text(kABSuffixProperty)},
                      u';'));
    QStringList shown;
    for (const QString* part : {&kABFirstNameProperty, &kABMiddleNameProperty, &kABLastNameProperty, &kABSuffixProperty}) {
        if (!text(*part).isEmpty())
            shown.append(text(*part));
    }
    appendLine(&out, QStringLiteral("FN"), {},
               escaped(shown.isEmpty() ? text(kABOrganizationProperty) : shown.join(u' ')));
    if (person.valueForProperty(kABOrganizationProperty).isValid()
        || person.valueForProperty(kABDepartmentProperty).isValid())
        appendLine(&out, QStringLiteral("ORG"), {},
                   joined({text(kABOrganizationProperty), text(kABDepartmentProperty)}, u';'));
    if (person.valueForProperty(kABJobTitleProperty).isValid())
        appendLine(&out, QStringLiteral("TITLE"), {}, escaped(text(kABJobTitleProperty)));
    for (const ABMultiValue::Entry& entry : person.multiValueForProperty(kABAddressProperty).entries()) {
        const QVariantMap address = entry.value.toMap();
        appendLine(&out, QStringLiteral("ADR"), typesOfLabel(entry.label),
                   joined({QString(), QString(), address.value(kABAddressStreetKey).toString(),
                           address.value(kABAddressCityKey).toString(), address.value(kABAddressStateKey).toString(),
                           address.value(kABAddressZIPKey).toString(), address.value(kABAddressCountryKey).toString()},
                          u';'));
    }
    for (const ABMultiValue::Entry& entry : person.multiValueForProperty(kABPhoneProperty).entries())
        appendLine(&out, QStringLiteral("TEL"), typesOfLabel(entry.label), escaped(entry.value.toString()));
    for (const ABMultiValue::Entry& entry : person.multiValueForProperty(kABEmailProperty).entries()) {
        QStringList types{QStringLiteral("INTERNET")};
        types += typesOfLabel(entry.label);
        appendLine(&out, QStringLiteral("EMAIL"), types, escaped(entry.value.toString()));
    }
    for (const ABMultiValue::Entry& entry : person.multiValueForProperty(kABInstantMessageProperty).entries()) {
        const QVariantMap im = entry.value.toMap();
        appendLine(&out, QStringLiteral("IMPP"), typesOfLabel(entry.label),
                   schemeOfService(im.value(kABInstantMessageServiceKey).toString()) + u':'
                       + escaped(im.value(kABInstantMessageUsernameKey).toString()));
    }
    for (const ABMultiValue::Entry& entry : person.multiValueForProperty(kABURLsProperty).entries())
        appendLine(&out, QStringLiteral("URL"), typesOfLabel(entry.label), escaped(entry.value.toString()));
    if (person.valueForProperty(kABBirthdayProperty).isValid())
        appendLine(&out, QStringLiteral("BDAY"), {}, dateText(person.valueForProperty(kABBirthdayProperty)));
    for (const ABMultiValue::Entry& entry : person.multiValueForProperty(kABOtherDatesProperty).entries())
        appendLine(&out, QStringLiteral("X-ANNIVERSARY"), typesOfLabel(entry.label), dateText(entry.value));
    if (person.valueForProperty(kABNoteProperty).isValid())
        appendLine(&out, QStringLiteral("NOTE"), {}, escaped(text(kABNoteProperty)));
    if (!person.categories().isEmpty())
        appendLine(&out, QStringLiteral("CATEGORIES"), {}, joined(person.categories(), u','));
    if (!person.imageData().isEmpty())
        appendLine(&out, QStringLiteral("PHOTO"), {}, QString::fromLatin1(person.imageData().toBase64()),
                   QStringLiteral(";ENCODING=b"));
    for (const QString& line : person.otherLines)
        appendFolded(&out, line);
    appendLine(&out, QStringLiteral("REV"), {},
               rev.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")));
    out.append("END:VCARD\r\n");
    return out;
}

std::shared_ptr<ABPerson> ABVCard::read(const QByteArray& bytes, const QString& fallbackUid, QDateTime* rev,
                                         QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return std::shared_ptr<ABPerson>();
    };
    if (bytes.size() > kMaxCardBytes)
        return fail(QStringLiteral("the card is larger than %1 bytes").arg(kMaxCardBytes));
    QString text = QString::fromUtf8(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QStringLiteral("\n "), QString());
    text.replace(QStringLiteral("\n\t"), QString());
    if (text.count(u'\n') > kMaxLines)
        return fail(QStringLiteral("the card has more than %1 lines").arg(kMaxLines));
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    qsizetype first = 0;
    while (first < lines.size() && lines.at(first).trimmed().isEmpty())
        ++first;
    if (first >= lines.size() || lines.at(first).trimmed().compare(u"BEGIN:VCARD", Qt::CaseInsensitive) != 0)
        return fail(QStringLiteral("no BEGIN:VCARD"));

    QString uid;
    QString fn;
    ABMultiValue addresses, phones, emails, ims, urls, dates;
    QStringList others;
    QMap<QString, QVariant> values;
    QStringList categories;
    QByteArray image;
    QDateTime revision;
    bool ended = false;
    for (qsizetype i = first + 1; i < lines.size(); ++i) {
        const QString& raw = lines.at(i);
        if (raw.trimmed().isEmpty())
            continue;
        if (raw.size() > kMaxLineLength)
            return fail(QStringLiteral("line %1 is longer than %2 characters").arg(i + 1).arg(kMaxLineLength));
        ContentLine line;
        QString why;
        if (!parseLine(raw, &line, &why))
            return fail(QStringLiteral("line %1 %2").arg(i + 1).arg(why));
        if (line.name == u"END") {
            ended = true;
            break;
        }
        const QString& name = line.name;
        const QString label = labelOfTypes(line.types());
        if (name == u"VERSION" || name == u"PRODID") {
            continue;
        } else if (name == u"UID") {
            uid = unescaped(line.value);
        } else if (name == u"FN") {
            fn = unescaped(line.value);
        } else if (name == u"N") {
            const QStringList parts = splitUnescaped(line.value, u';');
            const QString* properties[] = {&kABLastNameProperty, &kABFirstNameProperty, &kABMiddleNameProperty, nullptr,
                                           &kABSuffixProperty};
            for (qsizetype k = 0; k < parts.size() && k < 5; ++k) {
                if (properties[k] && !parts.at(k).isEmpty())
                    values.insert(*properties[k], parts.at(k));
            }
        } else if (name == u"ORG") {
            const QStringList parts = splitUnescaped(line.value, u';');
            if (!parts.value(0).isEmpty())
                values.insert(kABOrganizationProperty, parts.value(0));
            if (!parts.value(1).isEmpty())
                values.insert(kABDepartmentProperty, parts.value(1));
        } else if (name == u"TITLE") {
            values.insert(kABJobTitleProperty, unescaped(line.value));
        } else if (name == u"NOTE") {
            values.insert(kABNoteProperty, unescaped(line.value));
        } else if (name == u"ADR") {
            const QStringList parts = splitUnescaped(line.value, u';');
            QVariantMap address;
            const QString* keys[] = {nullptr, nullptr, &kABAddressStreetKey, &kABAddressCityKey, &kABAddressStateKey,
                                     &kABAddressZIPKey, &kABAddressCountryKey};
            for (qsizetype k = 0; k < parts.size() && k < 7; ++k) {
                if (keys[k] && !parts.at(k).isEmpty())
                    address.insert(*keys[k], parts.at(k));
            }
            addresses.addValue(address, label);
        } else if (name == u"TEL") {
            phones.addValue(unescaped(line.value), label);
        } else if (name == u"EMAIL") {
            emails.addValue(unescaped(line.value), label);
        } else if (name == u"URL") {
            urls.addValue(unescaped(line.value), label);
        } else if (name == u"IMPP") {
            const QString value = unescaped(line.value);
            const qsizetype colon = value.indexOf(u':');
            QVariantMap im;
            im.insert(kABInstantMessageServiceKey,
                      colon < 0 ? kABInstantMessageServiceOther : serviceOfScheme(value.left(colon)));
            im.insert(kABInstantMessageUsernameKey, colon < 0 ? value : value.mid(colon + 1));
            ims.addValue(im, label);
        } else if (name == u"BDAY") {
            if (const QDate date = dateOf(line.value); date.isValid())
                values.insert(kABBirthdayProperty, date);
        } else if (name == u"X-ANNIVERSARY") {
            if (const QDate date = dateOf(line.value); date.isValid())
                dates.addValue(date, line.types().isEmpty() ? kABAnniversaryLabel : label);
        } else if (name == u"CATEGORIES") {
            for (const QString& category : splitUnescaped(line.value, u',')) {
                if (!category.isEmpty() && !categories.contains(category))
                    categories.append(category);
            }
        } else if (name == u"PHOTO" && line.params.contains(QStringLiteral("ENCODING"))) {
            image = QByteArray::fromBase64(line.value.trimmed().toLatin1());
        } else if (name == u"REV") {
            revision = QDateTime::fromString(line.value.trimmed(), Qt::ISODate);
            if (!revision.isValid())
                revision = QDateTime::fromString(line.value.trimmed(), QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
            if (revision.isValid() && revision.timeSpec() == Qt::LocalTime && line.value.trimmed().endsWith(u'Z'))
                revision.setTimeZone(QTimeZone::utc());
        } else {
            others.append(raw);
        }
    }
    if (!ended)
        return fail(QStringLiteral("no END:VCARD"));
    Q_UNUSED(fn);

    auto person = std::make_shared<ABPerson>(uid.isEmpty() ? fallbackUid : uid);
    person->m_values = values;
    const std::pair<const QString*, ABMultiValue*> multis[] = {
        {&kABAddressProperty, &addresses}, {&kABPhoneProperty, &phones},          {&kABEmailProperty, &emails},
        {&kABURLsProperty, &urls},         {&kABInstantMessageProperty, &ims}, {&kABOtherDatesProperty, &dates}};
    for (const auto& [property, multi] : multis) {
        if (multi->count() > 0)
            person->m_values.insert(*property, QVariant::fromValue(*multi));
    }
    person->m_categories = categories;
    person->m_image = image;
    person->otherLines = others;
    if (rev)
        *rev = revision;
    return person;
}
