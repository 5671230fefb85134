// Cards as users keep them, made by python3-vobject as other programs make
// them, kept in step with the emulated phone: an export of several cards in
// one file, a 2.1 card in quoted-printable, birthdays without a year in
// every vCard form, two groups (a member named by urn:uuid and one by its
// bare UID), a name in its own order, a custom label, a preferred web
// address and address, an instant-message handle without a type. Each card
// reaches the phone field by field; edits on each side come across into
// the lines they changed; a contact deleted on the phone takes its card
// alone out of its file; the files nothing changed keep their bytes and
// their time; every file still reads in vobject.
#include "CardoraEmulatedPhone.h"

#include <QFileInfo>

using namespace cardora_emulated;

namespace {

// The cards, written into the folder given: export.vcf (three 3.0 cards by
// vobject, one with a custom label, a preferred URL and address, an IMPP
// without a type and a birthday in the extended form), old-phone.vcf (a
// 2.1 card of an old phone, quoted-printable), four.vcf (4.0, basic-form
// yearless birthday), apple.vcf (Apple's year 1604), yamada.vcf (a
// Japanese name, family first), friends.vcf (a 4.0 group naming Bo by
// urn:uuid) and team.vcf (one naming Cy by its bare UID).
const char* const kWriters = R"PY(
import os, quopri, sys, vobject
folder = sys.argv[1]
def card(uid, family, given, fn):
    c = vobject.vCard()
    c.add('uid').value = uid
    c.add('n').value = vobject.vcard.Name(family=family, given=given)
    c.add('fn').value = fn
    return c
ann = card('ann-export', 'Lee', 'Ann', 'Ann Lee')
t = ann.add('tel'); t.value = '+1 555 0100'; t.group = 'item1'
l = ann.add('x-ablabel'); l.value = 'Assistant'; l.group = 'item1'
t = ann.add('tel'); t.value = '+1 555 0101'; t.type_paramlist = ['CELL']
u = ann.add('url'); u.value = 'https://home.example'; u.type_paramlist = ['HOME']
u = ann.add('url'); u.value = 'https://work.example'; u.type_paramlist = ['WORK', 'pref']
a = ann.add('adr'); a.type_paramlist = ['HOME']
a.value = vobject.vcard.Address(street='2 Side St', city='Town')
a = ann.add('adr'); a.type_paramlist = ['WORK', 'pref']
a.value = vobject.vcard.Address(street='1 Main St', city='Town')
ann.add('impp').value = 'xmpp:ann@chat.example'
ann.add('bday').value = '--08-21'
bo = card('urn:uuid:6b1f4c1e-3d5a-4f0e-9a8b-0c1d2e3f4a5b', 'Kim', 'Bo', 'Bo Kim')
t = bo.add('tel'); t.value = '+1 555 0200'; t.type_paramlist = ['CELL']
bo.add('note').value = 'as exported'
cy = card('cy-plain', 'Do', 'Cy', 'Cy Do')
e = cy.add('email'); e.value = 'cy@example.org'; e.type_paramlist = ['WORK']
open(os.path.join(folder, 'export.vcf'), 'w', newline='').write(ann.serialize() + bo.serialize() + cy.serialize())
qp = lambda text: quopri.encodestring(text.encode()).decode().replace('=\n', '=\r\n')
open(os.path.join(folder, 'old-phone.vcf'), 'w', newline='').write(
    'BEGIN:VCARD\r\nVERSION:2.1\r\n'
    'N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:' + qp('Müller;Jürgen;;;') + '\r\n'
    'FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:' + qp('Jürgen Müller') + '\r\n'
    'TEL;HOME;VOICE:+49 30 1234\r\n'
    'NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:' + qp('Grüße aus Köln, ' * 6) + '\r\n'
    'END:VCARD\r\n')
open(os.path.join(folder, 'four.vcf'), 'w', newline='').write(
    'BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:0e5c2a7d-1111-4c2b-8f00-5a6b7c8d9e0f\r\nFN:Dee Ng\r\nN:Ng;Dee;;;\r\n'
    'TEL;VALUE=uri;TYPE=cell:tel:+1-555-0400\r\nBDAY:--0415\r\nEND:VCARD\r\n')
apple = card('apple-card', 'Ray', 'Eve', 'Eve Ray')
b = apple.add('bday'); b.value = '1604-03-02'; b.params['X-APPLE-OMIT-YEAR'] = ['1604']
t = apple.add('tel'); t.value = '+1 555 0500'; t.type_paramlist = ['CELL', 'VOICE', 'pref']
open(os.path.join(folder, 'apple.vcf'), 'w', newline='').write(apple.serialize())
yamada = card('yamada', '山田', '太郎', '山田太郎')
t = yamada.add('tel'); t.value = '+81 3 1234 5678'; t.type_paramlist = ['WORK']
open(os.path.join(folder, 'yamada.vcf'), 'w', newline='').write(yamada.serialize())
for name, uid, member in (('friends', 'friends-group', 'urn:uuid:6b1f4c1e-3d5a-4f0e-9a8b-0c1d2e3f4a5b'),
                          ('team', 'team-group', 'cy-plain')):
    open(os.path.join(folder, name + '.vcf'), 'w', newline='').write(
        'BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nUID:%s\r\nFN:%s\r\nMEMBER:%s\r\nEND:VCARD\r\n'
        % (uid, name.title(), member))
for name in sorted(os.listdir(folder)):
    list(vobject.readComponents(open(os.path.join(folder, name), newline='').read(), validate=True, allowQP=True))
)PY";

// The phone's contacts as its provider holds them, read without writing: a
// line per contact not marked deleted, its family and given names, then its
// rows sorted (kind, type or label, value; "*" after a primary one), its
// groups' titles among them.
const char* const kPhoneRows = R"PY(
import sqlite3, sys
db = sqlite3.connect('file:' + sys.argv[1] + '/data/databases/com.android.contacts/contacts2.db?mode=ro', uri=True)
groups = dict(db.execute('SELECT _id, title FROM groups'))
kinds = {'phone_v2': ('tel', 'data2', 'data3', 'data1'), 'email_v2': ('email', 'data2', 'data1'),
         'contact_event': ('date', 'data2', 'data1'), 'website': ('url', 'data2', 'data1'),
         'postal-address_v2': ('adr', 'data2', 'data4', 'data7'), 'im': ('im', 'data5', 'data6', 'data1'),
         'note': ('note', 'data1'), 'group_membership': ('group', 'data1')}
lines = []
for (contact,) in db.execute('SELECT _id FROM raw_contacts WHERE deleted = 0'):
    name = db.execute("SELECT data3, data2 FROM data WHERE raw_contact_id = ? AND mimetype = "
                      "'vnd.android.cursor.item/name'", (contact,)).fetchone() or ('?', '?')
    rows = []
    for kind, (word, *columns) in kinds.items():
        query = 'SELECT is_primary, %s FROM data WHERE raw_contact_id = ? AND mimetype = ?' % ', '.join(columns)
        for primary, *values in db.execute(query, (contact, 'vnd.android.cursor.item/' + kind)):
            if word == 'group':
                values = [groups.get(int(values[0]))]
            rows.append(word + '=' + '|'.join('' if v is None else str(v) for v in values) + ('*' if primary else ''))
    lines.append('%s %s: %s' % (name[0], name[1], ' '.join(sorted(rows))))
print('\n'.join(sorted(lines)))
)PY";

// A phone application's edit through the provider: the data row of that
// number gets the new one, and the raw contact the stamp the provider gives
// a change (later than any before) and its dirty mark.
const char* const kPhoneApplicationEdit = R"PY(
import sqlite3, sys
root, old, new, stamp = sys.argv[1:5]
db = sqlite3.connect(root + '/data/databases/com.android.contacts/contacts2.db')
(contact,), = db.execute("SELECT raw_contact_id FROM data WHERE mimetype = 'vnd.android.cursor.item/phone_v2' "
                         "AND data1 = ?", (old,))
db.execute("UPDATE data SET data1 = ? WHERE raw_contact_id = ? AND data1 = ?", (new, contact, old))
db.execute('UPDATE raw_contacts SET sync4 = ?, dirty = 1, version = version + 1 WHERE _id = ?', (stamp, contact))
db.commit()
)PY";

// Every card of the folder as vobject reads it, strictly: the file, then
// each card's full name.
const char* const kReadBack = R"PY(
import os, sys, vobject
folder = sys.argv[1]
for name in sorted(os.listdir(folder)):
    text = open(os.path.join(folder, name), newline='').read()
    names = [c.fn.value for c in vobject.readComponents(text, validate=True, allowQP=True)]
    print(name, ', '.join(names))
)PY";

struct Written
{
    QByteArray bytes;
    QDateTime modified;
};

class CardoraCardsAsUsersKeepThem : public CardoraOnEmulatedPhone
{
protected:
    QMap<QString, Written> files() const
    {
        QMap<QString, Written> found;
        for (const QString& name : QDir(folder).entryList({QStringLiteral("*.vcf")}, QDir::Files)) {
            const QString path = QDir(folder).filePath(name);
            found.insert(name, {bytesOf(path), QFileInfo(path).lastModified()});
        }
        return found;
    }
    QStringList phoneRows()
    {
        QString failure;
        const QByteArray rows = python(QString::fromUtf8(kPhoneRows), {QString::fromStdString(host.phoneRoot())}, &failure);
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        return QString::fromUtf8(rows).split(u'\n', Qt::SkipEmptyParts);
    }
    // Files that are to be as they were: the same bytes and the same time.
    void expectUntouched(const QMap<QString, Written>& before, const QStringList& changed)
    {
        const QMap<QString, Written> now = files();
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (changed.contains(it.key()))
                continue;
            SCOPED_TRACE(it.key().toStdString());
            ASSERT_TRUE(now.contains(it.key()));
            EXPECT_EQ(now.value(it.key()).bytes.toStdString(), it.value().bytes.toStdString());
            EXPECT_EQ(now.value(it.key()).modified, it.value().modified);
        }
    }
};

TEST_F(CardoraCardsAsUsersKeepThem, everyFormReachesThePhoneAndEditsOfBothSidesComeBackIntoTheirLinesOnly)
{
    QString failure;
    python(QString::fromUtf8(kWriters), {folder}, &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QMap<QString, Written> written = files();
    ASSERT_EQ(written.size(), 7);

    // --- The first run: every person reaches the phone field by field; the
    // group cards are phone groups, no contacts; nothing comes back.
    ASSERT_EQ(run(2), 0) << runLog.join(u'\n').toStdString();
    const struct
    {
        const char* card;
        const char* phone;
    } reached[] = {
        // A custom label the phone has no type for is an other number there
        // (the card keeps the label); the phone holds no preference of web
        // addresses and addresses; the handle without a type is a Jabber one
        // (protocol 7); the birthday without a year is as the phone keeps
        // one; the first number of a card without a preferred one is the
        // phone's primary.
        {"export.vcf: Ann",
         "Lee Ann: adr=1|2 Side St|Town adr=2|1 Main St|Town date=3|--08-21 im=7||ann@chat.example "
         "tel=2||+1 555 0101* tel=7||+1 555 0100 url=1|https://home.example url=5|https://work.example"},
        {"export.vcf: Bo, in Friends by urn:uuid", "Kim Bo: group=Friends note=as exported tel=2||+1 555 0200*"},
        {"export.vcf: Cy, in Team by its bare UID", "Do Cy: email=2|cy@example.org* group=Team"},
        {"2.1 in quoted-printable",
         "Müller Jürgen: note=Grüße aus Köln, Grüße aus Köln, Grüße aus Köln, Grüße aus Köln, Grüße aus Köln, "
         "Grüße aus Köln,  tel=1||+49 30 1234*"},
        {"4.0, --0415", "Ng Dee: date=3|--04-15 tel=2||+1-555-0400*"},
        {"Apple's year 1604", "Ray Eve: date=3|--03-02 tel=2||+1 555 0500*"},
        {"a Japanese name", "山田 太郎: tel=3||+81 3 1234 5678*"},
    };
    QStringList rows = phoneRows();
    EXPECT_EQ(rows.size(), qsizetype(std::size(reached))) << rows.join(u'\n').toStdString();
    for (const auto& r : reached) {
        SCOPED_TRACE(r.card);
        EXPECT_TRUE(rows.contains(QString::fromUtf8(r.phone))) << rows.join(u'\n').toStdString();
    }
    expectUntouched(written, {});
    // A second run has nothing to do, and writes nothing.
    ASSERT_EQ(run(2), 0) << runLog.join(u'\n').toStdString();
    expectUntouched(written, {});

    // --- Edits, in a later second than the files' times: on the phone,
    // Bo's note through its contacts service, Ann's labelled number by an
    // application through the provider, Cy deleted as the phone deletes a
    // contact of a sync account; in the book, Eve's birthday moved by
    // another program, as Apple writes it.
    const auto idOf = [&](const QString& family) {
        for (const qint64 id : phoneIDs()) {
            const auto contact = std::any_cast<std::shared_ptr<WSPSRawContact>>(phone->getRecord(id));
            if (contact && contact->structuredName() && contact->structuredName()->sFamilyName() == family)
                return id;
        }
        return qint64(-1);
    };
    ASSERT_TRUE(editOnPhone(idOf(QStringLiteral("Kim")), [](WSPSRawContact& contact) {
        contact.notes()->PSNotes()->first()->setSNote(QStringLiteral("changed on the phone"));
        // And a birthday without a year, as the phone keeps one.
        auto birthday = std::make_shared<WSPSEvent>();
        birthday->setIType(3);
        birthday->setSStartDate(QStringLiteral("--12-24"));
        auto events = std::make_shared<WSCollectionOfPSEvent>();
        events->setPSEvents(QList<std::shared_ptr<WSPSEvent>>{marked(birthday, {WSPSEvent::kiType, WSPSEvent::ksStartDate})});
        contact.setEvents(marked(events, {WSCollectionOfPSEvent::kPSEvents}));
    }));
    python(QString::fromUtf8(kPhoneApplicationEdit),
           {QString::fromStdString(host.phoneRoot()), QStringLiteral("+1 555 0100"), QStringLiteral("+1 555 0177"),
            nextStamp()},
           &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    python(QStringLiteral("import sqlite3, sys\n"
                          "db = sqlite3.connect(sys.argv[1] + '/data/databases/com.android.contacts/contacts2.db')\n"
                          "db.execute('UPDATE raw_contacts SET deleted = 1, dirty = 1 WHERE _id = ?', (int(sys.argv[2]),))\n"
                          "db.commit()\n"),
           {QString::fromStdString(host.phoneRoot()), QString::number(idOf(QStringLiteral("Do")))}, &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QString applePath = QDir(folder).filePath(QStringLiteral("apple.vcf"));
    const QByteArray appleBefore = written.value(QStringLiteral("apple.vcf")).bytes;
    ASSERT_TRUE(appleBefore.contains("BDAY;X-APPLE-OMIT-YEAR=1604:1604-03-02\r\n")) << appleBefore.toStdString();
    {
        QByteArray moved = appleBefore;
        moved.replace("1604-03-02", "1604-11-30");
        QFile file(applePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(moved);
        file.close();
        // Newer than anything the phone holds, as a later edit is.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    }
    const QMap<QString, Written> edited = files();
    ASSERT_EQ(run(2), 0) << runLog.join(u'\n').toStdString();

    // The phone's edits came into their lines alone; Cy's card alone left
    // the export; every other file is as it was.
    const QByteArray exportBefore = written.value(QStringLiteral("export.vcf")).bytes;
    const QByteArray exportAfter = bytesOf(QDir(folder).filePath(QStringLiteral("export.vcf")));
    QByteArray expected = exportBefore.left(exportBefore.lastIndexOf("BEGIN:VCARD"));
    expected.replace("item1.TEL:+1 555 0100\r\n", "item1.TEL:+1 555 0177\r\n");
    expected.replace("NOTE:as exported\r\n", "NOTE:changed on the phone\r\n");
    expected.replace("TEL;TYPE=CELL:+1 555 0200\r\n", "TEL;TYPE=CELL:+1 555 0200\r\nBDAY:--12-24\r\n");
    QByteArray withoutStamps;
    for (const QByteArray& line : exportAfter.split('\n')) {
        if (!line.startsWith("REV:") && !line.isEmpty())
            withoutStamps += line + '\n';
    }
    EXPECT_EQ(withoutStamps.toStdString(), expected.toStdString());
    EXPECT_FALSE(exportAfter.contains("Cy Do"));
    expectUntouched(edited, {QStringLiteral("export.vcf")});
    // The book's edit reached the phone; the phone's stand there as made.
    rows = phoneRows();
    EXPECT_EQ(rows.size(), qsizetype(std::size(reached)) - 1) << rows.join(u'\n').toStdString();
    for (const char* line :
         {"Ray Eve: date=3|--11-30 tel=2||+1 555 0500*", "Kim Bo: date=3|--12-24 group=Friends note=changed on the phone tel=2||+1 555 0200*",
          "Lee Ann: adr=1|2 Side St|Town adr=2|1 Main St|Town date=3|--08-21 im=7||ann@chat.example "
          "tel=2||+1 555 0101* tel=7||+1 555 0177 url=1|https://home.example url=5|https://work.example"}) {
        EXPECT_TRUE(rows.contains(QString::fromUtf8(line))) << line << "\n" << rows.join(u'\n').toStdString();
    }
    expectBothSidesEqual(int(std::size(reached)) - 1);

    // --- Nothing left to do: no file is written; every file reads in
    // vobject as strictly as it reads.
    const QMap<QString, Written> settled = files();
    ASSERT_EQ(run(2), 0) << runLog.join(u'\n').toStdString();
    expectUntouched(settled, {});
    const QByteArray read = python(QString::fromUtf8(kReadBack), {folder}, &failure);
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(read.toStdString(), "apple.vcf Eve Ray\nexport.vcf Ann Lee, Bo Kim\nfour.vcf Dee Ng\nfriends.vcf Friends\n"
                                  "old-phone.vcf Jürgen Müller\nteam.vcf Team\nyamada.vcf 山田太郎\n");
}

} // namespace
