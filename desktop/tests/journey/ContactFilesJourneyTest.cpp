// A user's contacts as they keep them, kept in step with the phone through
// the live window: an export of several cards in one .vcf (one with a
// birthday without a year) and a group card lie in the demo's address
// book before its first start; the user turns contacts on in the Sync
// settings and presses Sync; the birthday is on the phone as the phone
// keeps one without a year (--MM-dd) and the group is a phone group. A
// contact then deleted on the phone as its contacts application deletes
// one (the provider marks the row deleted) leaves the file on the next
// Sync with its card alone: the other cards stand in the file byte for
// byte, and the group card is as it was written.
#include "JourneySupport.h"

#include <QDateTime>
#include <QMap>

using namespace journey;

namespace {

const QByteArray kAnn = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:0d1c5a3e-7f3b-4c1e-9a53-1f6b2a6d8e01\r\n"
                        "FN:Ann Ash\r\nN:Ash;Ann;;;\r\nTEL;TYPE=cell:+1 555 0111\r\nBDAY:--0415\r\nEND:VCARD\r\n";
const QByteArray kBo = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:0d1c5a3e-7f3b-4c1e-9a53-1f6b2a6d8e02\r\n"
                       "FN:Bo Berg\r\nN:Berg;Bo;;;\r\nTEL;TYPE=cell:+1 555 0222\r\nEND:VCARD\r\n";
const QByteArray kCy = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:0d1c5a3e-7f3b-4c1e-9a53-1f6b2a6d8e03\r\n"
                       "FN:Cy Cole\r\nN:Cole;Cy;;;\r\nEMAIL;TYPE=work:cy@example.org\r\nNOTE:as exported\r\n"
                       "END:VCARD\r\n";
const QByteArray kFamily = "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nUID:urn:uuid:0d1c5a3e-7f3b-4c1e-9a53-1f6b2a6d8e10\r\n"
                           "FN:Family\r\nMEMBER:urn:uuid:0d1c5a3e-7f3b-4c1e-9a53-1f6b2a6d8e01\r\n"
                           "MEMBER:urn:uuid:0d1c5a3e-7f3b-4c1e-9a53-1f6b2a6d8e03\r\nEND:VCARD\r\n";

// The phone's contacts as its provider holds them, read without writing: a
// line per contact not marked deleted (its family name, its birthday and
// its groups' titles, sorted).
const char* const kPhoneContacts = R"PY(
import sqlite3
db = sqlite3.connect('file:' + sys.argv[1] + '/data/databases/com.android.contacts/contacts2.db?mode=ro', uri=True)
groups = dict(db.execute('SELECT _id, title FROM groups'))
lines = []
for (contact,) in db.execute('SELECT _id FROM raw_contacts WHERE deleted = 0'):
    rows = db.execute('SELECT mimetype, data1, data2, data3 FROM data WHERE raw_contact_id = ?', (contact,)).fetchall()
    family = [r[3] for r in rows if r[0].endswith('/name')]
    words = [('bday=%s' % r[1]) for r in rows if r[0].endswith('/contact_event') and str(r[2]) == '3']
    words += [('group=%s' % groups.get(int(r[1]))) for r in rows if r[0].endswith('/group_membership') and r[1]]
    lines.append(' '.join([family[0] if family and family[0] else '?'] + sorted(words)))
print('\n'.join(sorted(lines)))
)PY";

// The contact of that family name deleted as the phone's contacts
// application deletes one of a sync account: the provider keeps the row,
// marked deleted and dirty, until a sync confirms it.
const char* const kDeleteOnPhone = R"PY(
import sqlite3
db = sqlite3.connect(sys.argv[1] + '/data/databases/com.android.contacts/contacts2.db')
(contact,), = db.execute("SELECT raw_contact_id FROM data WHERE mimetype = 'vnd.android.cursor.item/name' AND data3 = ?",
                         (sys.argv[2],))
db.execute('UPDATE raw_contacts SET deleted = 1, dirty = 1 WHERE _id = ?', (contact,))
db.commit()
)PY";

// Every card of every file as vobject reads it, strictly.
const char* const kReadBack = R"PY(
import os, vobject
book = sys.argv[1]
for name in ('contacts.vcf', 'family.vcf'):
    for card in vobject.readComponents(open(os.path.join(book, name), newline='').read(), validate=True):
        print(name, card.fn.value)
)PY";

// The window's places, as the demo lays it out on the 1280 x 800 screen.
const QPoint kSyncSettingsRow = kWindow.topLeft() + QPoint(95, 209);
const QPoint kContactsSettings = kWindow.topLeft() + QPoint(793, 521);
const QPoint kPageSyncBox = kWindow.topLeft() + QPoint(307, 192);
const QRgb kBoxOn = qRgb(40, 175, 225);
const QPoint kSyncButton = kWindow.topLeft() + QPoint(150, 679);
const QRect kSyncSettingsText(kWindow.left() + 285, kWindow.top() + 350, 320, 34);
const QRect kContactsPageText(kWindow.left() + 315, kWindow.top() + 178, 400, 28);

class ContactFilesJourney : public JourneyFixture
{
protected:
    void SetUp() override
    {
        JourneyFixture::SetUp();
        if (!onXServer())
            GTEST_SKIP() << "runs on an X server with xdotool (CTest starts it under on-xvfb.sh)";
        ASSERT_TRUE(QDir().mkpath(book()));
        for (const auto& [name, text] : {std::pair{"contacts.vcf", kAnn + kBo + kCy}, std::pair{"family.vcf", kFamily}}) {
            QFile file(QDir(book()).filePath(QLatin1String(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(text), text.size());
        }
    }

    QString book() const { return demo() + QStringLiteral("/data/Orbilo/AddressBook"); }

    QString phoneContacts()
    {
        QString failure;
        const QByteArray rows = runPython(QString::fromUtf8(kPhoneContacts), {phoneRoot()}, &failure);
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        return QString::fromUtf8(rows);
    }

    // Clicks a place of the window and waits for the page it leads to,
    // drawn with its text.
    void openPage(Script& run, QPoint place, const QByteArray& page, const QRect& area, const QString& text)
    {
        const qsizetype after = run.outputSize();
        ASSERT_TRUE(clickAt(place));
        ASSERT_GE(waitForAfter(run, "to:<" + page, after, 60000), 0) << run.tail();
        bool shown = false;
        waitForScreen([&](const QImage& image) { return screenShowsText(image, area, text); }, 60000, &shown);
        ASSERT_TRUE(shown) << page.toStdString() << " does not show " << text.toStdString();
    }

    // The window's Sync button, until the contacts are synchronised and the
    // window offers Sync again; the second the run ended in.
    qint64 sync(Script& run)
    {
        const qsizetype before = run.outputSize();
        // A tip over the button may take the first click; the next starts the sync.
        bool started = false;
        for (int attempt = 0; attempt < 3 && !started; ++attempt) {
            EXPECT_TRUE(clickAt(kSyncButton));
            started = waitForAfter(run, "printSyncButonState", before, 60000) >= 0;
        }
        EXPECT_TRUE(started) << "the Sync button starts no sync\n" << run.tail();
        EXPECT_GE(waitForAfter(run, "PIM step: mode 2 synchronised", before, 300000), 0) << run.tail();
        EXPECT_GE(waitForAfter(run, "syncDeviceThread: files and PIM synchronised", before, 120000), 0) << run.tail();
        const qint64 ended = QDateTime::currentSecsSinceEpoch();
        bool taken = false;
        waitForScreen(
            [&](const QImage& image) {
                run.drain();
                return image.pixel(kPageSyncBox) == kBoxOn
                       && screenShowsText(image, QRect(kSyncButton - QPoint(45, 15), QSize(90, 30)),
                                          QStringLiteral("Sync"));
            },
            300000, &taken);
        EXPECT_TRUE(taken) << "the window still shows the sync running\n" << run.tail();
        return ended;
    }
};

} // namespace

TEST_F(ContactFilesJourney, aFileOfManyCardsKeepsItsOtherCardsWhenThePhoneDeletesOne)
{
    Script run(journeyEnvironment());
    ASSERT_TRUE(run.start({"--no-build", "--socket", socketName("contact-files")}));
    ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << run.tail();
    ASSERT_TRUE(run.waitFor("deviceMounted name[Zelto Z5]", 120000)) << run.tail();
    bool shown = false;
    waitForScreen([](const QImage& image) { return image.pixel(kWindow.center()) != qRgb(0, 0, 0); }, 120000, &shown);
    ASSERT_TRUE(shown) << "no window";
    closeFirstRunTip();
    const QByteArray family = fileBytes(QDir(book()).filePath(QStringLiteral("family.vcf")));

    // --- Contacts turned on in their sync settings page, then Sync.
    qint64 synced = 0;
    {
        Job job(QStringLiteral("contact-files-first-sync"), stallLog());
        ASSERT_NO_FATAL_FAILURE(openPage(run, kSyncSettingsRow, "QVHomeSettingViewController", kSyncSettingsText,
                                         QStringLiteral("Sync content")));
        ASSERT_NO_FATAL_FAILURE(openPage(run, kContactsSettings, "QVSyncSettingContactViewController",
                                         kContactsPageText, QStringLiteral("Sync the contacts of Zelto Z5")));
        const qsizetype after = run.outputSize();
        ASSERT_TRUE(clickAt(kPageSyncBox));
        ASSERT_GE(waitForAfter(run, "QVSyncSettingContactVC:ckbSync_Click", after, 30000), 0) << run.tail();
        // The tip the first sync turned on shows over the Sync button:
        // Escape closes it as a user's key does.
        ASSERT_TRUE(xdotool({"key", "Escape"}));
        bool on = false;
        waitForScreen([](const QImage& image) { return image.pixel(kPageSyncBox) == kBoxOn; }, 30000, &on);
        ASSERT_TRUE(on) << "the page's sync is not on";
        synced = sync(run);
        job.finish();
    }
    ASSERT_FALSE(HasFailure()) << run.tail();
    // The three people reach the phone, the birthday without a year as the
    // phone keeps one, the group as a phone group of its members; the group
    // card is no contact.
    QStringList contacts = phoneContacts().split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : {QStringLiteral("Ash bday=--04-15 group=Family"), QStringLiteral("Berg"),
                                QStringLiteral("Cole group=Family")})
        EXPECT_TRUE(contacts.contains(line)) << "not on the phone: " << line.toStdString() << "\n"
                                             << contacts.join(u'\n').toStdString();
    EXPECT_EQ(fileBytes(QDir(book()).filePath(QStringLiteral("contacts.vcf"))), kAnn + kBo + kCy);
    EXPECT_EQ(fileBytes(QDir(book()).filePath(QStringLiteral("family.vcf"))), family);

    // --- Bo deleted on the phone, in a later second than the sync, then
    // Sync again.
    ASSERT_TRUE(eventually([&] { return QDateTime::currentSecsSinceEpoch() > synced; }, 5000));
    QString failure;
    runPython(QString::fromUtf8(kDeleteOnPhone), {phoneRoot(), QStringLiteral("Berg")}, &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    {
        Job job(QStringLiteral("contact-files-phone-deletion"), stallLog());
        sync(run);
        job.keep(grabScreen());
        job.finish();
    }
    ASSERT_FALSE(HasFailure()) << run.tail();

    // Bo's card alone left the file; the others stand in it as written.
    EXPECT_EQ(fileBytes(QDir(book()).filePath(QStringLiteral("contacts.vcf"))).toStdString(),
              (kAnn + kCy).toStdString());
    EXPECT_EQ(fileBytes(QDir(book()).filePath(QStringLiteral("family.vcf"))), family);
    contacts = phoneContacts().split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(contacts.contains(QStringLiteral("Ash bday=--04-15 group=Family"))) << contacts.join(u'\n').toStdString();
    EXPECT_FALSE(contacts.contains(QStringLiteral("Berg"))) << contacts.join(u'\n').toStdString();
    const QByteArray read = runPython(QString::fromUtf8(kReadBack), {book()}, &failure);
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(read.toStdString(), "contacts.vcf Ann Ash\ncontacts.vcf Cy Cole\nfamily.vcf Family\n");

    run.interrupt();
    EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}
