// Cards as other programs write them, in vCard 2.1, 3.0 and 4.0: each reads
// to the person its writer meant, and a person written back into its card
// changes only the lines of what changed, in the card's own version, which
// vobject (validate=True) still reads.
#include "ABGlobals.h"
#include "ABPerson.h"
#include "ABVCard.h"

#include "OBLTemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

QString shortLabel(QString label)
{
    return label.remove(QStringLiteral("_$!<")).remove(QStringLiteral(">!$_"));
}

// The person as lines "KIND=value", the preferred entry of a multi-value
// marked with a "*".
QStringList describe(const ABPerson& person)
{
    QStringList out;
    const auto text = [&](const QString& property) { return person.valueForProperty(property).toString(); };
    out << QStringLiteral("N=%1|%2|%3|%4|%5")
               .arg(text(kABLastNameProperty), text(kABFirstNameProperty), text(kABMiddleNameProperty),
                    text(kABTitleProperty), text(kABSuffixProperty));
    for (const auto* property : {&kABNicknameProperty, &kABOrganizationProperty, &kABDepartmentProperty,
                                 &kABJobTitleProperty, &kABNoteProperty}) {
        if (person.valueForProperty(*property).isValid())
            out << *property + u'=' + text(*property);
    }
    if (const QDate birthday = person.valueForProperty(kABBirthdayProperty).toDate(); birthday.isValid())
        out << QStringLiteral("BDAY=") + birthday.toString(Qt::ISODate);
    const auto multi = [&](const char* kind, const QString& property, auto valueText) {
        const ABMultiValue values = person.multiValueForProperty(property);
        for (qsizetype i = 0; i < values.count(); ++i)
            out << QStringLiteral("%1=%2:%3%4")
                       .arg(QLatin1String(kind), shortLabel(values.labelAtIndex(i)), valueText(values.valueAtIndex(i)),
                            values.primaryIndex() == i ? QStringLiteral("*") : QString());
    };
    const auto plain = [](const QVariant& value) { return value.toString(); };
    multi("TEL", kABPhoneProperty, plain);
    multi("EMAIL", kABEmailProperty, plain);
    multi("URL", kABURLsProperty, plain);
    multi("ADR", kABAddressProperty, [](const QVariant& value) {
        const QVariantMap address = value.toMap();
        QStringList parts;
        for (const auto* key : {&kABAddressPOBoxKey, &kABAddressExtendedKey, &kABAddressStreetKey,
                                &kABAddressCityKey, &kABAddressStateKey, &kABAddressZIPKey, &kABAddressCountryKey})
            parts << address.value(*key).toString();
        return parts.join(u'|');
    });
    multi("DATE", kABOtherDatesProperty, [](const QVariant& value) { return value.toDate().toString(Qt::ISODate); });
    if (!person.imageData().isEmpty())
        out << QStringLiteral("PHOTO=") + QString::fromLatin1(person.imageData().toHex());
    if (!person.categories().isEmpty())
        out << QStringLiteral("CATEGORIES=") + person.categories().join(u',');
    if (person.isGroupCard())
        out << QStringLiteral("GROUP=") + person.shownName() + u':' + person.members().join(u',');
    return out;
}

std::shared_ptr<ABPerson> readCard(const QByteArray& text)
{
    QString error;
    QDateTime rev;
    auto person = ABVCard::read(text, QStringLiteral("fallback"), &rev, &error);
    EXPECT_TRUE(person) << error.toStdString();
    return person;
}

QList<QByteArray> linesOf(const QByteArray& card)
{
    QList<QByteArray> lines = card.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

const struct Card
{
    const char* name;
    QByteArray text;
    QStringList person;
    // Whether vobject reads the card (it refuses 2.1's unindented Base64).
    bool vobjectReads = true;
} cards[] = {
    {"2.1 as an old phone exports it: quoted-printable UTF-8 with soft line breaks, bare types, PREF",
     "BEGIN:VCARD\r\n"
     "VERSION:2.1\r\n"
     "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E7=8E=8B;=E5=B0=8F=E6=98=8E;;;\r\n"
     "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E7=8E=8B=E5=B0=8F=E6=98=8E\r\n"
     "ORG;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=8C=97=E4=BA=AC=E5=85=AC=E5=8F=B8\r\n"
     "TEL;WORK;VOICE:+86 10 1234 5678\r\n"
     "TEL;WORK;CELL;PREF:+86 138 0000 0000\r\n"
     "ADR;HOME;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;=E9=95=BF=E5=AE=89=E8=A1=97 1=E5=8F=B7;=E5=8C=97=E4=BA=AC;;10=\r\n"
     "0000;=E4=B8=AD=E5=9B=BD\r\n"
     "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E7=AC=AC=E4=B8=80=E8=A1=8C=0D=0A=E7=AC=AC=E4=BA=8C=E8=A1=8C, a long line=\r\n"
     " that an old phone wrapped =\r\n"
     "with soft line breaks\r\n"
     "END:VCARD\r\n",
     {QStringLiteral("N=王|小明|||"), QStringLiteral("Organization=北京公司"),
      QStringLiteral("Note=第一行\n第二行, a long line that an old phone wrapped with soft line breaks"),
      QStringLiteral("TEL=Work:+86 10 1234 5678"), QStringLiteral("TEL=Mobile:+86 138 0000 0000*"),
      QStringLiteral("ADR=Home:||长安街 1号|北京||100000|中国")}},
    {"2.1 in ISO-8859-1, a Base64 photo on unindented lines, a bare QUOTED-PRINTABLE, a backslash kept",
     "BEGIN:VCARD\n"
     "VERSION:2.1\n"
     "N;CHARSET=ISO-8859-1;QUOTED-PRINTABLE:M=FCller;Zo=EB\n"
     "NOTE:C:\\Data\\notes\n"
     "EMAIL;INTERNET;PREF:zoe@example.org\n"
     "EMAIL;INTERNET;WORK:zoe@work.example\n"
     "PHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQ\n"
     "SkZJRg==\n"
     "\n"
     "END:VCARD\n",
     {QStringLiteral("N=Müller|Zoë|||"), QStringLiteral("Note=C:\\Data\\notes"),
      QStringLiteral("EMAIL=Other:zoe@example.org*"), QStringLiteral("EMAIL=Work:zoe@work.example"),
      QStringLiteral("PHOTO=ffd8ffe000104a464946")},
     false},
    {"2.1 with its Base64 photo indented, as the format's own examples show it",
     "BEGIN:VCARD\r\n"
     "VERSION:2.1\r\n"
     "N:Smith;John;;Mr.;\r\n"
     "FN:Mr. John Smith\r\n"
     "PHOTO;ENCODING=BASE64;TYPE=JPEG:\r\n"
     "    /9j/4AAQ\r\n"
     "    SkZJRg==\r\n"
     "\r\n"
     "TEL;HOME:+1 555 0123\r\n"
     "END:VCARD\r\n",
     {QStringLiteral("N=Smith|John||Mr.|"), QStringLiteral("TEL=Home:+1 555 0123"),
      QStringLiteral("PHOTO=ffd8ffe000104a464946")}},
    {"3.0 as vobject writes it: TYPE lists in both forms, a folded line, pref, X-ANNIVERSARY, a nickname",
     "BEGIN:VCARD\r\n"
     "VERSION:3.0\r\n"
     "ADR;TYPE=WORK:PO Box 7;Suite 3;1 Main St;Town;CA;90000;US\r\n"
     "EMAIL;TYPE=INTERNET;TYPE=HOME:ann@example.org\r\n"
     "FN:Dr. Ann Lee\r\n"
     "N:Lee;Ann;;Dr.;\r\n"
     "NICKNAME:Annie\r\n"
     "NOTE:a note that is long enough to be folded by the writer at seventy-five \r\n"
     "\toctets\\, with an escaped comma\r\n"
     "TEL;TYPE=HOME,VOICE:+1 555 0101\r\n"
     "TEL;TYPE=WORK,CELL,pref:+1 555 0100\r\n"
     "UID:ann-3\r\n"
     "X-ANNIVERSARY:2001-06-01\r\n"
     "END:VCARD\r\n",
     {QStringLiteral("N=Lee|Ann||Dr.|"), QStringLiteral("Nickname=Annie"),
      QStringLiteral("Note=a note that is long enough to be folded by the writer at seventy-five octets, with an "
                     "escaped comma"),
      QStringLiteral("TEL=Home:+1 555 0101"), QStringLiteral("TEL=Mobile:+1 555 0100*"),
      QStringLiteral("EMAIL=Home:ann@example.org"), QStringLiteral("ADR=Work:PO Box 7|Suite 3|1 Main St|Town|CA|90000|US"),
      QStringLiteral("DATE=Anniversary:2001-06-01")}},
    {"4.0: tel: URIs, quoted TYPE lists, PREF parameters, ANNIVERSARY, a data: photo",
     "BEGIN:VCARD\r\n"
     "VERSION:4.0\r\n"
     "UID:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1\r\n"
     "FN:Bo Kim\r\n"
     "N:Kim;Bo;;;\r\n"
     "TEL;VALUE=uri;TYPE=\"cell,voice\";PREF=2:tel:+1-555-0100\r\n"
     "TEL;VALUE=uri;TYPE=home;PREF=1:tel:+1-555-0199\r\n"
     "EMAIL;TYPE=work:bo@example.org\r\n"
     "ANNIVERSARY:20090808\r\n"
     "BDAY:19700102\r\n"
     "PHOTO:data:image/png;base64,iVBORw0KGgo=\r\n"
     "END:VCARD\r\n",
     {QStringLiteral("N=Kim|Bo|||"), QStringLiteral("BDAY=1970-01-02"), QStringLiteral("TEL=Mobile:+1-555-0100"),
      QStringLiteral("TEL=Home:+1-555-0199*"), QStringLiteral("EMAIL=Work:bo@example.org"),
      QStringLiteral("DATE=Anniversary:2009-08-08"), QStringLiteral("PHOTO=89504e470d0a1a0a")}},
    {"4.0 group card",
     "BEGIN:VCARD\r\n"
     "VERSION:4.0\r\n"
     "KIND:group\r\n"
     "FN:Family\r\n"
     "MEMBER:urn:uuid:ann-3\r\n"
     "MEMBER:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1\r\n"
     "END:VCARD\r\n",
     {QStringLiteral("N=||||"),
      QStringLiteral("GROUP=Family:urn:uuid:ann-3,urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1")}},
};

TEST(ABVCardTest, everyVersionReadsToThePersonItsWriterMeant)
{
    for (const Card& card : cards) {
        SCOPED_TRACE(card.name);
        const auto person = readCard(card.text);
        ASSERT_TRUE(person);
        EXPECT_EQ(describe(*person), card.person);
        // Unchanged, the card is written back as it was.
        EXPECT_EQ(ABVCard::write(*person, QDateTime::currentDateTimeUtc()), card.text);
    }
}

class ABVCardWriteBack : public OBLHomeTest
{
protected:
    // vobject's reading of every card of a folder (validate=True; 2.1 with
    // its quoted-printable soft line breaks).
    QJsonObject vobjectReading(const QString& folder)
    {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(ADDRESSBOOK_VOBJECT_CHECK), QStringLiteral("validate"), folder});
        EXPECT_TRUE(python.waitForFinished(120000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    }
};

// The phone changed the note and the mobile number: the card keeps every
// other line as it was, in its own version.
TEST_F(ABVCardWriteBack, aChangedNoteAndNumberRewriteOnlyTheirLines)
{
    const QString folder = QDir(homePath()).filePath(QStringLiteral("written"));
    ASSERT_TRUE(QDir().mkpath(folder));
    int n = 0;
    for (const Card& card : cards) {
        SCOPED_TRACE(card.name);
        auto person = readCard(card.text);
        ASSERT_TRUE(person);
        if (person->isGroupCard())
            continue;
        person->setValue(QStringLiteral("Neue Notiz: Grüße\nzweite Zeile; mit Semikolon"), kABNoteProperty);
        ABMultiValue phones = person->multiValueForProperty(kABPhoneProperty);
        ABMultiValue changed;
        qsizetype mobile = -1;
        for (qsizetype i = 0; i < phones.count(); ++i) {
            const bool isMobile = phones.labelAtIndex(i) == kABPhoneMobileLabel;
            if (isMobile)
                mobile = i;
            changed.addValue(isMobile ? QVariant(QStringLiteral("+49 170 1234567")) : phones.valueAtIndex(i),
                             phones.labelAtIndex(i));
        }
        changed.setPrimaryIndex(phones.primaryIndex());
        if (phones.count() > 0)
            person->setValue(QVariant::fromValue(changed), kABPhoneProperty);
        const QDateTime rev(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::UTC);
        const QByteArray written = ABVCard::write(*person, rev);

        // Only the note, the mobile number and REV differ.
        const QList<QByteArray> before = linesOf(card.text);
        const QList<QByteArray> after = linesOf(written);
        QList<QByteArray> gone, added;
        for (const QByteArray& line : before) {
            if (!after.contains(line))
                gone << line;
        }
        for (const QByteArray& line : after) {
            if (!before.contains(line))
                added << line;
        }
        for (const QByteArray& line : gone) {
            const QByteArray name = line.left(line.indexOf(';') >= 0 && line.indexOf(';') < line.indexOf(':')
                                                   ? line.indexOf(';')
                                                   : line.indexOf(':'))
                                        .toUpper();
            EXPECT_TRUE(name == "NOTE" || name == "TEL" || line.startsWith(' ') || line.startsWith('\t')
                        || !line.contains(':') || name == "REV")
                << "kept line lost: " << line.toStdString();
        }
        EXPECT_TRUE(std::any_of(added.cbegin(), added.cend(), [](const QByteArray& line) {
            return line.startsWith("REV");
        })) << written.toStdString();
        // Read again: the change is there, everything else as before.
        const auto again = readCard(written);
        ASSERT_TRUE(again);
        QStringList expected = describe(*person);
        EXPECT_EQ(describe(*again), expected) << written.toStdString();
        if (mobile >= 0) {
            EXPECT_TRUE(written.contains(card.text.contains("VERSION:4.0") ? "tel:+49 170 1234567" : "+49 170 1234567"));
        }
        // 2.1 keeps its form: the new note goes quoted-printable.
        if (card.text.contains("VERSION:2.1")) {
            EXPECT_TRUE(written.contains("NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Neue Notiz: Gr=C3=BC=C3=9Fe"))
                << written.toStdString();
        }
        // Written a second time unchanged, it stays as it is.
        EXPECT_EQ(ABVCard::write(*again, rev.addDays(1)), written);
        if (!card.vobjectReads)
            continue;
        QFile file(QDir(folder).filePath(QStringLiteral("card-%1.vcf").arg(++n)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(written);
    }
    const QJsonObject read = vobjectReading(folder);
    EXPECT_EQ(read.size(), n);
    for (auto it = read.begin(); it != read.end(); ++it)
        EXPECT_EQ(it.value().toObject().value(QStringLiteral("note")).toString(),
                  QStringLiteral("Neue Notiz: Grüße\nzweite Zeile; mit Semikolon"))
            << it.key().toStdString();
}

// Quoted-printable written anew breaks its lines between whole characters:
// every physical line decodes to whole UTF-8 on its own, as vobject decodes
// them, whatever the characters' widths and where the line's head ends.
TEST_F(ABVCardWriteBack, quotedPrintableBreaksLinesBetweenWholeCharacters)
{
    const QString folder = QDir(homePath()).filePath(QStringLiteral("qp"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString notes[] = {
        QString(60, QChar(0x00E9)),                       // two bytes each
        QStringLiteral("王小明的地址在北京市东城区长安街一号，电话请找办公室。第二行也很长很长很长"),
        QStringLiteral("😀😃😄😁😆😅🤣😂🙂🙃😉😊😇🥰😍🤩😘😗😚😙"),  // four bytes each
    };
    int n = 0;
    for (const QString& note : notes) {
        for (int shift = 0; shift < 4; ++shift) {
            SCOPED_TRACE(QStringLiteral("%1, %2 ASCII first").arg(note.left(3)).arg(shift).toStdString());
            auto person = readCard("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\nEND:VCARD\r\n");
            ASSERT_TRUE(person);
            const QString text = QString(shift, u'x') + note;
            person->setValue(text, kABNoteProperty);
            const QByteArray written = ABVCard::write(*person, QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::UTC));
            const qsizetype start = written.indexOf("NOTE;");
            ASSERT_GE(start, 0);
            // The note's physical lines, each decoded alone.
            qsizetype pos = start;
            for (;;) {
                const qsizetype end = written.indexOf("\r\n", pos);
                ASSERT_GE(end, 0);
                QByteArray line = written.mid(pos, end - pos);
                if (pos == start)
                    line = line.mid(line.indexOf(':') + 1);
                const bool soft = line.endsWith('=');
                if (soft)
                    line.chop(1);
                EXPECT_LE(end - pos, 76) << line.toStdString();
                QByteArray decoded;
                for (qsizetype i = 0; i < line.size(); ++i) {
                    if (line.at(i) == '=' && i + 2 < line.size()) {
                        decoded.append(char(line.mid(i + 1, 2).toInt(nullptr, 16)));
                        i += 2;
                    } else {
                        decoded.append(line.at(i));
                    }
                }
                EXPECT_TRUE(QUtf8StringView(decoded).isValidUtf8()) << line.toStdString();
                pos = end + 2;
                if (!soft)
                    break;
            }
            const auto again = readCard(written);
            ASSERT_TRUE(again);
            EXPECT_EQ(again->valueForProperty(kABNoteProperty).toString(), text);
            QFile file(QDir(folder).filePath(QStringLiteral("qp-%1.vcf").arg(++n)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(written);
        }
    }
    const QJsonObject read = vobjectReading(folder);
    EXPECT_EQ(read.size(), n);
}

// FN stays as the card had it unless the name changed; one built anew
// follows the name's own order, family name first for East Asian scripts.
TEST(ABVCardTest, theFullNameIsKeptOrBuiltInTheNamesOwnOrder)
{
    const QByteArray begin = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:n-1\r\n";
    const QByteArray end = "END:VCARD\r\n";
    const struct
    {
        const char* what;
        QByteArray card;
        const char* family; // null: the name as it was
        const char* given;
        const char* fullName; // the FN line written
    } cases[] = {
        {"a note changed: FN as written", begin + "N:王;小明;;;\r\nFN:王 小明\r\n" + end, nullptr, nullptr, "FN:王 小明"},
        {"the family name changed", begin + "N:王;小明;;;\r\nFN:王小明\r\n" + end, "李", "小明", "FN:李小明"},
        {"a Latin name changed", begin + "N:Lee;Ann;;;\r\nFN:Ann Lee\r\n" + end, "Lee", "Anne", "FN:Anne Lee"},
        {"a Japanese name changed", begin + "N:山田;太郎;;;\r\nFN:山田 太郎\r\n" + end, "山田", "花子", "FN:山田花子"},
        {"a Korean name changed", begin + "N:홍;길동;;;\r\nFN:홍길동\r\n" + end, "김", "길동", "FN:김길동"},
        {"no FN before", begin + "N:王;小明;;;\r\n" + end, nullptr, nullptr, "FN:王小明"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto person = readCard(c.card);
        ASSERT_TRUE(person);
        person->setValue(QStringLiteral("a note"), kABNoteProperty);
        if (c.family) {
            person->setValue(QString::fromUtf8(c.family), kABLastNameProperty);
            person->setValue(QString::fromUtf8(c.given), kABFirstNameProperty);
        }
        const QByteArray written = ABVCard::write(*person, QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::UTC));
        QList<QByteArray> fullNames;
        for (const QByteArray& line : written.split('\n')) {
            if (line.startsWith("FN"))
                fullNames << line.trimmed();
        }
        EXPECT_EQ(fullNames, QList<QByteArray>{QByteArray(c.fullName)}) << written.toStdString();
    }
}

// A birthday without a year, in each writer's form: read as a day of the
// year 1604 (as Apple's book keeps it), written back in the card's form,
// and Apple's parameter dropped once the birthday has a year.
TEST_F(ABVCardWriteBack, aBirthdayWithoutAYearKeepsEachFormBothWays)
{
    const QString folder = QDir(homePath()).filePath(QStringLiteral("yearless"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct
    {
        const char* what;
        const char* version;
        const char* line;
        QDate next;
        const char* written;
    } cases[] = {
        {"4.0", "4.0", "BDAY:--0415", QDate(kABYearlessYear, 4, 16), "BDAY:--0416"},
        {"3.0 as vobject writes it", "3.0", "BDAY:--08-21", QDate(kABYearlessYear, 2, 29), "BDAY:--02-29"},
        {"Apple's", "3.0", "BDAY;X-APPLE-OMIT-YEAR=1604:1604-04-15", QDate(kABYearlessYear, 4, 16),
         "BDAY;X-APPLE-OMIT-YEAR=1604:1604-04-16"},
        {"Apple's given a year", "3.0", "BDAY;X-APPLE-OMIT-YEAR=1604:1604-04-15", QDate(1980, 4, 15),
         "BDAY:1980-04-15"},
        {"a year given on 4.0", "4.0", "BDAY:--0415", QDate(1980, 4, 15), "BDAY:19800415"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray card = QByteArray("BEGIN:VCARD\r\nVERSION:") + c.version + "\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\n"
            + c.line + "\r\nEND:VCARD\r\n";
        auto person = readCard(card);
        ASSERT_TRUE(person);
        const QDate read = person->valueForProperty(kABBirthdayProperty).toDate();
        EXPECT_EQ(read.year(), kABYearlessYear);
        EXPECT_EQ(ABVCard::write(*person, QDateTime::currentDateTimeUtc()), card) << "unchanged, as it was";
        person->setValue(c.next, kABBirthdayProperty);
        const QByteArray written = ABVCard::write(*person, QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::UTC));
        EXPECT_TRUE(written.contains(QByteArray(c.written) + "\r\n")) << written.toStdString();
        const auto again = readCard(written);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->valueForProperty(kABBirthdayProperty).toDate(), c.next);
        QFile file(QDir(folder).filePath(QStringLiteral("bday-%1.vcf").arg(++n)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(written);
    }
    EXPECT_EQ(vobjectReading(folder).size(), n);
}

// A PHOTO whose Base64 is broken is no picture: the person has none, and
// the line stays in the card as it was written.
TEST(ABVCardTest, aPhotoOfBrokenBase64IsNoPictureAndStaysAsWritten)
{
    for (const QByteArray& photo : {QByteArray("PHOTO;ENCODING=b;TYPE=JPEG:not*base64!!at all"),
                                   QByteArray("PHOTO:data:image/png;base64,%%%%broken"),
                                   QByteArray("PHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQ===x")}) {
        SCOPED_TRACE(photo.toStdString());
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\n" + photo + "\r\nEND:VCARD\r\n";
        auto person = readCard(card);
        ASSERT_TRUE(person);
        EXPECT_TRUE(person->imageData().isEmpty());
        person->setValue(QStringLiteral("a note"), kABNoteProperty);
        const QByteArray written = ABVCard::write(*person, QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::UTC));
        EXPECT_TRUE(written.contains(photo + "\r\n")) << written.toStdString();
    }
}

TEST(ABVCardTest, aCardThatCannotBeReadStillNamesItsUid)
{
    EXPECT_EQ(ABVCard::uidOf("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:broken-1\r\nthis is no line\r\nEND:VCARD\r\n"),
              QStringLiteral("broken-1"));
    EXPECT_EQ(ABVCard::uidOf("item1.UID;X-A=1:folded\r\n -uid\r\n"), QStringLiteral("folded-uid"));
    EXPECT_TRUE(ABVCard::uidOf("not a card").isEmpty());
}

} // namespace
