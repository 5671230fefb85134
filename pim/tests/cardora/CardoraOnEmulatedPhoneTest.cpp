// Cardora end to end: the real manager loads the bundle from a plug-ins
// folder of the tests' own and keeps a folder of vCards in step with the
// emulated phone (tervane-host). After every run each contact compares
// equal field by field on both sides.
#include "CardoraEmulatedPhone.h"

using namespace cardora_emulated;

namespace {

TEST_F(CardoraOnEmulatedPhone, firstSyncUnderEachRule)
{
    // One person on both sides (paired by name, e-mails and phones) with
    // different notes; one only in the book; one only on the phone.
    const struct
    {
        int rule;
        int count;
        const char* pairedNote;
    } cases[] = {{0, 3, "mac"}, {1, 3, "phone"}, {2, 3, "mac"}, {3, 4, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        QDir(folder).removeRecursively();
        QDir(stateFolder).removeRecursively();
        QDir().mkpath(folder);
        for (const qint64 id : phoneIDs())
            phone->removeRecord(id);
        auto paired = person("Ann", "Lee", {"ann@x"}, {"+1 555"});
        paired->setValue(QStringLiteral("mac"), kABNoteProperty);
        addToBook({paired, person("Only", "Mac")});
        auto contact = rawContact("Ann", "Lee", {"ann@x"}, {"+1 555"});
        contact->emails()->PSEmails()->first()->setIEmailType(2);
        auto note = std::make_shared<WSPSNote>();
        note->setSNote(QStringLiteral("phone"));
        auto notes = std::make_shared<WSCollectionOfPSNote>();
        notes->setPSNotes(QList<std::shared_ptr<WSPSNote>>{marked(note, {WSPSNote::ksNote})});
        contact->setNotes(marked(notes, {WSCollectionOfPSNote::kPSNotes}));
        CTMark(*contact, WSPSRawContact::knotes);
        ASSERT_GT(addOnPhone(contact), 0);
        ASSERT_GT(addOnPhone(rawContact("Only", "Phone")), 0);

        ASSERT_EQ(run(c.rule), 0) << runLog.join(u'\n').toStdString();
        expectBothSidesEqual(c.count);
        if (c.pairedNote) {
            auto book = ABAddressBook::sharedAddressBook();
            for (const auto& p : book->people()) {
                if (p->valueForProperty(kABFirstNameProperty).toString() == u"Ann") {
                    EXPECT_EQ(p->valueForProperty(kABNoteProperty).toString(), QLatin1String(c.pairedNote));
                }
            }
        }
        // A second run changes nothing.
        const QByteArray state = stateFileBytes();
        ASSERT_EQ(run(c.rule), 0) << runLog.join(u'\n').toStdString();
        expectBothSidesEqual(c.count);
        EXPECT_EQ(stateFileBytes().size(), state.size());
    }
}

TEST_F(CardoraOnEmulatedPhone, editsAdditionsDeletionsGroupsAndTheStar)
{
    auto ann = person("Ann", "Lee", {"ann@x"});
    auto bob = person("Bob", "Ray");
    auto cy = person("Cy", "Do");
    addToBook({ann, bob, cy});
    const qint64 dee = addOnPhone(rawContact("Dee", "Ng", {}, {"+49"}));
    ASSERT_EQ(run(2), 0) << runLog.join(u'\n').toStdString();
    expectBothSidesEqual(4);

    // The book: Ann's note changes and she joins a group with a comma and
    // the favourites; Cy goes; Eve comes. The phone: Dee's number changes,
    // Bob goes, Fay comes.
    {
        auto book = ABAddressBook::sharedAddressBook();
        for (const auto& p : book->people()) {
            const QString first = p->valueForProperty(kABFirstNameProperty).toString();
            if (first == u"Ann") {
                p->setValue(QStringLiteral("new note\nwith, comma"), kABNoteProperty);
                for (const QString& name : {QStringLiteral("Friends, old"), kZeltoFavorites}) {
                    auto group = std::make_shared<ABGroup>();
                    group->setValue(name, kABGroupNameProperty);
                    book->addRecord(group);
                    group->addMember(p.get());
                }
            } else if (first == u"Cy") {
                book->removeRecord(p);
            }
        }
        book->addRecord(person("Eve", "Ko", {"eve@x"}, {"+33"}));
        ASSERT_TRUE(book->save());
    }
    ASSERT_TRUE(editOnPhone(dee, [](WSPSRawContact& c) { c.phones()->PSPhones()->first()->setSNumber("+49 2"); }));
    for (const qint64 id : phoneIDs()) {
        const auto c = std::any_cast<std::shared_ptr<WSPSRawContact>>(phone->getRecord(id));
        if (c->structuredName()->sGivenName() == u"Bob")
            phone->removeRecord(id);
    }
    ASSERT_GT(addOnPhone(rawContact("Fay", "Wu")), 0);
    ASSERT_EQ(run(2), 0) << runLog.join(u'\n').toStdString();
    expectBothSidesEqual(4);
    QStringList names;
    for (const auto& p : ABAddressBook::sharedAddressBook()->people())
        names.append(p->valueForProperty(kABFirstNameProperty).toString());
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()), (QSet<QString>{"Ann", "Dee", "Eve", "Fay"}));
    const auto groups = phoneGroups();
    ASSERT_EQ(groups.size(), 1) << "no phone group for the favourites";
    EXPECT_EQ(groups.first()->sTitle(), QStringLiteral("Friends, old"));

    // The phone group is deleted there; Ann changes in the book: the group
    // is revived, not doubled. Fay is starred on the phone.
    auto deleted = groups.first();
    deleted->setIDeleted(1);
    CTMark(*deleted, WSPSContactGroup::kiDeleted);
    ASSERT_TRUE(phone->updateGroup(deleted).has_value());
    {
        auto book = ABAddressBook::sharedAddressBook();
        for (const auto& p : book->people()) {
            if (p->valueForProperty(kABFirstNameProperty).toString() == u"Ann")
                p->setValue(QStringLiteral("Boss"), kABJobTitleProperty);
        }
        ASSERT_TRUE(book->save());
    }
    for (const qint64 id : phoneIDs()) {
        const auto c = std::any_cast<std::shared_ptr<WSPSRawContact>>(phone->getRecord(id));
        if (c->structuredName()->sGivenName() == u"Fay") {
            ASSERT_TRUE(editOnPhone(id, [](WSPSRawContact& contact) {
                contact.metadata()->setIStarred(1);
                CTMark(*contact.metadata(), WSPSRawContactMetaData::kiStarred);
            }));
        }
    }
    ASSERT_EQ(run(2), 0) << runLog.join(u'\n').toStdString();
    const auto after = phoneGroups();
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after.first()->iDeleted(), 0);
    expectBothSidesEqual(4);
    for (const auto& p : ABAddressBook::sharedAddressBook()->people()) {
        if (p->valueForProperty(kABFirstNameProperty).toString() == u"Fay") {
            EXPECT_EQ(p->categories(), QStringList{kZeltoFavorites});
        }
    }
}

TEST_F(CardoraOnEmulatedPhone, guardAnsweredNoChangesNothing)
{
    QList<std::shared_ptr<ABPerson>> people;
    for (int i = 0; i < 8; ++i)
        people.append(person(QStringLiteral("P%1").arg(i), QStringLiteral("L")));
    addToBook(people);
    ASSERT_EQ(run(2), 0) << runLog.join(u'\n').toStdString();
    expectBothSidesEqual(8);
    const QByteArray state = stateFileBytes();
    ASSERT_FALSE(state.isEmpty());
    {
        auto book = ABAddressBook::sharedAddressBook();
        for (int i = 0; i < 5; ++i)
            book->removeRecord(book->people().at(0));
        ASSERT_TRUE(book->save());
    }
    const Side bookBefore = bookSide();
    const Side phoneBefore = phoneSide();
    delegate.answer = false;
    run(2);
    EXPECT_GE(delegate.asked, 1);
    EXPECT_EQ(bookSide(), bookBefore);
    EXPECT_EQ(phoneSide(), phoneBefore);
    EXPECT_EQ(stateFileBytes(), state);
}

// A card another program left unreadable is passed over: the rest syncs,
// the file and its contact on the phone stay as they are, and the user is
// told its name. A book folder that is gone is no module.
TEST_F(CardoraOnEmulatedPhone, anUnreadableCardIsLeftOnBothSidesAndNamedAndNoBookIsNoModule)
{
    addToBook({person("Ann", "Lee"), person("Bo", "Ray")});
    ASSERT_GT(addOnPhone(rawContact("Dee", "Ng")), 0);
    ASSERT_EQ(run(2), 0) << runLog.join(u'\n').toStdString();
    expectBothSidesEqual(3);
    const Side phoneBefore = phoneSide();

    QString boFile;
    QString boUid;
    for (const auto& p : ABAddressBook::sharedAddressBook()->people()) {
        if (p->valueForProperty(kABFirstNameProperty).toString() == u"Bo")
            boUid = p->uniqueId();
    }
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.vcf")}, QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        if (file.readAll().contains("UID:" + boUid.toUtf8()))
            boFile = name;
    }
    ASSERT_FALSE(boFile.isEmpty());
    const struct
    {
        QString name;
        QByteArray text;
    } broken[] = {
        // Its contact is on the phone: it is neither deleted nor copied back.
        {boFile, "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + boUid.toUtf8() + "\r\nthis is no line\r\nEND:VCARD\r\n"},
        {QStringLiteral("broken.vcf"), "not a card"},
    };
    for (const auto& b : broken) {
        QFile file(QDir(folder).filePath(b.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(b.text);
    }
    // A change on the phone (to Dee, its first contact) still comes across.
    ASSERT_TRUE(editOnPhone(phoneIDs().first(), [](WSPSRawContact& c) {
        auto note = std::make_shared<WSPSNote>();
        note->setSNote(QStringLiteral("from the phone"));
        auto notes = std::make_shared<WSCollectionOfPSNote>();
        notes->setPSNotes(QList<std::shared_ptr<WSPSNote>>{marked(note, {WSPSNote::ksNote})});
        c.setNotes(marked(notes, {WSCollectionOfPSNote::kPSNotes}));
    }));
    const Side phoneEdited = phoneSide();
    ASSERT_NE(phoneEdited, phoneBefore);
    for (const int rule : {2, 0, 1}) {
        SCOPED_TRACE(rule);
        delegate.notRead.clear();
        ASSERT_EQ(run(rule), 0) << runLog.join(u'\n').toStdString();
        EXPECT_EQ(phoneSide(), phoneEdited);
        EXPECT_EQ(bookSide().size(), 2);
        for (const auto& b : broken) {
            QFile file(QDir(folder).filePath(b.name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), b.text);
        }
        QStringList told = delegate.notRead;
        told.sort();
        QStringList names{boFile, QStringLiteral("broken.vcf")};
        names.sort();
        EXPECT_EQ(told, names);
    }
    int notes = 0;
    for (const auto& p : ABAddressBook::sharedAddressBook()->people())
        notes += p->valueForProperty(kABNoteProperty).toString() == u"from the phone" ? 1 : 0;
    EXPECT_EQ(notes, 1);

    EXPECT_TRUE(manager->isModuleAvaliable(IPimora::AddressBook));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_FALSE(manager->isModuleAvaliable(IPimora::AddressBook));
}

TEST_F(CardoraOnEmulatedPhone, aStopMidRunThenARerunDoublesAndLosesNothing)
{
    QList<std::shared_ptr<ABPerson>> people;
    for (int i = 0; i < 70; ++i)
        people.append(person(QStringLiteral("P%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("L"), {},
                             {QStringLiteral("+%1").arg(i)}));
    addToBook(people);
    for (int i = 0; i < 10; ++i)
        ASSERT_GT(addOnPhone(rawContact(QStringLiteral("Q%1").arg(i), QStringLiteral("M"))), 0);
    manager->setSyncRules(IPimora::AddressBook, 2);
    ASSERT_TRUE(manager->startSync(IPimora::AddressBook));
    // Stopped once the phone holds part of the book.
    ASSERT_TRUE(obltest::spinUntil([&] { return phoneIDs().size() > 20
                                            || manager->getSyncStatus(IPimora::AddressBook) != IPimora::Running
                                            || manager->getSyncProcess(IPimora::AddressBook) == 100; },
                                   120000));
    manager->stopSync(IPimora::AddressBook);
    ASSERT_TRUE(manager->plugin(IPimora::AddressBook)->waitUntilIdle(std::chrono::seconds(120)));
    ASSERT_EQ(run(2), 0) << runLog.join(u'\n').toStdString();
    expectBothSidesEqual(80);
}

// A run that fails half-way writes nothing into the book: what it took
// from the phone before the failure comes again with the next run, once.
TEST_F(CardoraOnEmulatedPhone, aRunFailingHalfWayLeavesTheBookAsItWasAndTheNextRunBringsEachContactOnce)
{
    addToBook({person("Ann", "Lee", {}, {"+1 555"})});
    ASSERT_EQ(run(2), 0) << runLog.join(u'\n').toStdString();
    expectBothSidesEqual(1);

    // The phone pass takes Ann's new number and two new contacts into the
    // book; the phone then refuses the first of the book's new contacts,
    // which ends the run before the second.
    const QList<qint64> ann = phoneIDs();
    ASSERT_EQ(ann.size(), 1);
    ASSERT_TRUE(editOnPhone(ann.first(), [](WSPSRawContact& c) { c.phones()->PSPhones()->first()->setSNumber("+1 556"); }));
    ASSERT_GT(addOnPhone(rawContact("Quin", "Ma", {}, {"+7"})), 0);
    ASSERT_GT(addOnPhone(rawContact("Rey", "Ma")), 0);
    addToBook({person("Mel", "Oz", {"mel@x"}), person("Nia", "Oz")});
    const auto folderBytes = [&] {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            files.insert(name, bytesOf(QDir(folder).filePath(name)));
        return files;
    };
    const QMap<QString, QByteArray> before = folderBytes();
    ASSERT_TRUE(device->answerOnFront("ContactsService/addRawContact", [](const DCStubRequest&) {
        return DCStubReply::withStatus(500, "add raw contact failed");
    }));
    EXPECT_NE(run(2), 0);
    EXPECT_EQ(folderBytes(), before);

    device->passToPhone("ContactsService/addRawContact");
    ASSERT_EQ(run(2), 0) << runLog.join(u'\n').toStdString();
    expectBothSidesEqual(5);
    QStringList names;
    for (const auto& p : ABAddressBook::sharedAddressBook()->people()) {
        names.append(p->valueForProperty(kABFirstNameProperty).toString());
        if (names.last() == u"Ann") {
            EXPECT_EQ(p->multiValueForProperty(kABPhoneProperty).valueAtIndex(0).toString(), QStringLiteral("+1 556"));
        }
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{"Ann", "Mel", "Nia", "Quin", "Rey"}));
}

// A run stopped while it queues contacts for the phone leaves them on the
// shared contacts IO; the next run must neither write them nor pair its
// own contacts with the phone's ids of those.
TEST_F(CardoraOnEmulatedPhone, contactsQueuedByAStoppedRunNeverReachThePhone)
{
    {
        auto stopped = PHIO_Sub_CT::initWithDC(phone.get());
        ASSERT_TRUE(stopped);
        QxBackItem unused;
        for (const char* name : {"Old1", "Old2"})
            ASSERT_EQ(stopped->f_AddEx(person(name, "S"), &unused), 0);
    }
    auto rerun = PHIO_Sub_CT::initWithDC(phone.get());
    ASSERT_TRUE(rerun);
    QxBackItem records[1];
    ASSERT_EQ(rerun->f_AddEx(person("New", "S"), &records[0]), 0);
    ASSERT_EQ(rerun->f_GetAddData(records, 1), 1);
    const QList<qint64> ids = phoneIDs();
    ASSERT_EQ(ids.size(), 1) << "only the rerun's own contact is written";
    EXPECT_EQ(records[0].nIDPH, ids.first()) << "and paired with its own id";
    const auto stored = std::any_cast<std::shared_ptr<WSPSRawContact>>(phone->getRecord(ids.first()));
    ASSERT_TRUE(stored && stored->structuredName());
    EXPECT_EQ(stored->structuredName()->sGivenName(), QStringLiteral("New"));
}

TEST_F(CardoraOnEmulatedPhone, phoneSideGroupsStarsBatchesAndRemovals)
{
    auto io = PHIO_Sub_CT::initWithDC(phone.get());
    ASSERT_TRUE(io);
    EXPECT_FALSE(PHIO_Sub_CT::initWithDC(nullptr));
    auto list = io->f_GetEditList();
    ASSERT_TRUE(list) << "an empty phone is an empty list";
    EXPECT_EQ(list->f_Count(), 0);

    // Ann is in an ordinary group and the favourites, Bob only in the
    // favourites.
    auto ann = person("Ann", "Lee");
    auto bob = person("Bob", "Ray");
    auto book = ABAddressBook::sharedAddressBook();
    ASSERT_TRUE(book->addRecord(ann));
    ASSERT_TRUE(book->addRecord(bob));
    for (const QString& name : {QStringLiteral("Team"), kZeltoFavorites}) {
        auto group = std::make_shared<ABGroup>();
        group->setValue(name, kABGroupNameProperty);
        book->addRecord(group);
        group->addMember(ann.get());
        if (name == kZeltoFavorites)
            group->addMember(bob.get());
    }
    const auto membershipsOf = [&](qint64 id) {
        const auto contact = std::any_cast<std::shared_ptr<WSPSRawContact>>(phone->getRecord(id));
        QList<qint64> rows;
        if (const auto memberships = contact->groupMemberships()) {
            for (const auto& m : memberships->PSGroupMemberships().value_or(QList<std::shared_ptr<WSPSGroupMembership>>()))
                rows.append(m->lGroupRowID());
        }
        return std::make_pair(rows, contact->metadata()->iStarred());
    };
    QxBackItem annRecord, bobRecord;
    ASSERT_EQ(io->f_Add(ann, &annRecord), 0);
    ASSERT_EQ(io->f_Add(bob, &bobRecord), 0);
    ASSERT_EQ(io->groupList().size(), 1);
    const qint64 team = io->groupList().first()->lID();
    EXPECT_EQ(membershipsOf(annRecord.nIDPH), std::make_pair(QList<qint64>{team}, 1));
    // The membership of the row 0 the desktop sends (first on an update)
    // names no group: the phone keeps no row for it.
    EXPECT_EQ(membershipsOf(bobRecord.nIDPH), std::make_pair(QList<qint64>{}, 1));
    QxBackItem updated;
    ASSERT_EQ(io->f_Set(ann, annRecord.nIDPH, 0, &updated), 0);
    EXPECT_EQ(updated.nIDPH, annRecord.nIDPH);
    EXPECT_EQ(membershipsOf(annRecord.nIDPH), std::make_pair(QList<qint64>{team}, 1));

    // Read twice, asked once; names come from the phone's group titles.
    list = io->f_GetEditList();
    ASSERT_EQ(list->f_Count(), 2);
    const int before = int(device->frontRequests().size());
    const auto first = std::any_cast<std::shared_ptr<WSPSRawContact>>(io->f_Get(annRecord.nIDPH, 0));
    ASSERT_TRUE(io->f_Get(annRecord.nIDPH, 0).has_value());
    int reads = 0;
    for (const auto& request : device->frontRequests().mid(before))
        reads += request.path.endsWith("getRawContact") ? 1 : 0;
    EXPECT_EQ(reads, 1);
    QStringList titles;
    const auto memberships = first->groupMemberships()->PSGroupMemberships().value_or(
        QList<std::shared_ptr<WSPSGroupMembership>>());
    for (const auto& m : memberships)
        titles.append(m->sGroupSourceID());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Team")}));

    // A batch of three answers the three records it filled.
    QxBackItem records[3];
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(io->f_AddEx(person(QStringLiteral("B%1").arg(i), "Z"), &records[i]), 0);
    EXPECT_EQ(io->f_GetAddData(records, 3), 3);
    EXPECT_GT(records[2].nIDPH, records[0].nIDPH);
    EXPECT_EQ(phoneIDs().size(), 5);

    // A removal the phone refuses is reported.
    EXPECT_EQ(io->f_Del(records[0].nIDPH, 0), 0);
    EXPECT_EQ(io->f_Del(987654, 0), -1);
    EXPECT_FALSE(io->f_Get(records[0].nIDPH, 0).has_value()) << "a removed contact is missing";
}

// An export of many cards: every card goes to the phone; a contact the
// phone marks deleted (as Android keeps a sync account's deletion until the
// sync confirms it) is a deletion that takes out its card alone, and the
// phone's other edits still reach the file; the file goes with its last card.
TEST_F(CardoraOnEmulatedPhone, everyCardOfAFileOfManyIsSyncedAndAContactMarkedDeletedTakesOnlyItsCard)
{
    const QByteArray ann = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ash;Ann;;;\r\nFN:Ann Ash\r\nTEL;TYPE=CELL:+1 111\r\nEND:VCARD\r\n";
    const QByteArray bo = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berg;Bo;;;\r\nFN:Bo Berg\r\nTEL;TYPE=CELL:+1 222\r\nEND:VCARD\r\n";
    const QByteArray cy = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Cole;Cy;;;\r\nFN:Cy Cole\r\nNOTE:as exported\r\nEND:VCARD\r\n";
    const QString path = QDir(folder).filePath(QStringLiteral("contacts.vcf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ann + bo + cy);
    }
    ASSERT_EQ(run(2), 0) << runLog.join(u'\n').toStdString();
    expectBothSidesEqual(3);

    // The phone's own application: Bo deleted (marked so by the provider),
    // Cy's note edited.
    const auto idOf = [&](const char* family) {
        for (const qint64 id : phoneIDs()) {
            const auto contact = std::any_cast<std::shared_ptr<WSPSRawContact>>(phone->getRecord(id));
            if (contact && contact->structuredName() && contact->structuredName()->sFamilyName() == QLatin1String(family))
                return id;
        }
        return qint64(-1);
    };
    const auto markDeleted = [&](qint64 id) {
        QString failure;
        python(QStringLiteral("import sqlite3, sys\n"
                              "db = sqlite3.connect(sys.argv[1] + '/data/databases/com.android.contacts/contacts2.db')\n"
                              "db.execute('UPDATE raw_contacts SET deleted = 1, dirty = 1 WHERE _id = ?', (int(sys.argv[2]),))\n"
                              "db.commit()\n"),
               {QString::fromStdString(host.phoneRoot()), QString::number(id)}, &failure);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    };
    const qint64 boID = idOf("Berg");
    ASSERT_GE(boID, 0);
    markDeleted(boID);
    ASSERT_TRUE(editOnPhone(idOf("Cole"), [](WSPSRawContact& contact) {
        contact.notes()->PSNotes()->first()->setSNote(QStringLiteral("changed on the phone"));
    }));
    ASSERT_EQ(run(2), 0) << runLog.join(u'\n').toStdString();
    QByteArray text = bytesOf(path);
    EXPECT_TRUE(text.startsWith(ann)) << text.toStdString();
    EXPECT_FALSE(text.contains("Berg"));
    EXPECT_TRUE(text.contains("NOTE:changed on the phone")) << text.toStdString();
    expectBothSidesEqual(2);
    // Nothing left to do: the file stays as it is.
    ASSERT_EQ(run(2), 0) << runLog.join(u'\n').toStdString();
    EXPECT_EQ(bytesOf(path), text);

    markDeleted(idOf("Ash"));
    markDeleted(idOf("Cole"));
    ASSERT_EQ(run(2), 0) << runLog.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
    expectBothSidesEqual(0);
}

// A phone edit of one field rewrites that field's line alone: the lines the
// phone cannot hold as written (a custom label, a preferred web address and
// address, an instant-message handle without a type) stay byte for byte.
TEST_F(CardoraOnEmulatedPhone, aPhoneEditLeavesTheLinesThePhoneCannotHoldAsTheyWere)
{
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:kept-1\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\n"
                            "item1.TEL:+1 333\r\nitem1.X-ABLabel:Assistant\r\n"
                            "TEL;TYPE=CELL:+1 444\r\n"
                            "URL;TYPE=HOME:https://a.example\r\nURL;TYPE=pref,WORK:https://b.example\r\n"
                            "ADR;TYPE=WORK,pref:;;1 Main St;Town;;;\r\n"
                            "IMPP:skype:ann.s\r\n"
                            "NOTE:as written\r\nEND:VCARD\r\n";
    const QString path = QDir(folder).filePath(QStringLiteral("kept-1.vcf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(card);
    }
    ASSERT_EQ(run(2), 0) << runLog.join(u'\n').toStdString();
    const QList<qint64> ids = phoneIDs();
    ASSERT_EQ(ids.size(), 1);
    ASSERT_TRUE(editOnPhone(ids.first(), [](WSPSRawContact& contact) {
        contact.notes()->PSNotes()->first()->setSNote(QStringLiteral("changed on the phone"));
    }));
    ASSERT_EQ(run(2), 0) << runLog.join(u'\n').toStdString();
    const QList<QByteArray> before = card.split('\n');
    const QList<QByteArray> after = bytesOf(path).split('\n');
    QList<QByteArray> gone, come;
    for (const QByteArray& line : before) {
        if (!after.contains(line))
            gone << line.trimmed();
    }
    for (const QByteArray& line : after) {
        if (!before.contains(line) && !line.startsWith("REV:"))
            come << line.trimmed();
    }
    EXPECT_EQ(gone.join('\n').toStdString(), "NOTE:as written");
    EXPECT_EQ(come.join('\n').toStdString(), "NOTE:changed on the phone");
}

// A person updated from the computer goes to the phone as what it holds:
// the parts an update marks only to clear them (no nickname, no photo, the
// membership of the group 0) leave no empty rows behind on the phone.
TEST_F(CardoraOnEmulatedPhone, anUpdateFromTheComputerLeavesNoEmptyRowsOnThePhone)
{
    addToBook({person(QStringLiteral("Ann"), QStringLiteral("Lee"), {QStringLiteral("ann@example.org")},
                      {QStringLiteral("+1 555")})});
    ASSERT_EQ(run(0), 0) << runLog.join(u'\n').toStdString();
    {
        auto book = ABAddressBook::sharedAddressBook();
        ASSERT_TRUE(book);
        ASSERT_EQ(book->people().size(), 1);
        book->people().first()->setValue(QStringLiteral("changed on the computer"), kABNoteProperty);
        ASSERT_TRUE(book->save());
    }
    ASSERT_EQ(run(0), 0) << runLog.join(u'\n').toStdString();
    QString failure;
    const QByteArray rows = python(
        QStringLiteral("import sqlite3, sys\n"
                       "db = sqlite3.connect(sys.argv[1] + '/data/databases/com.android.contacts/contacts2.db')\n"
                       "for kind, data1, data15 in db.execute('SELECT mimetype, data1, data15 FROM data ORDER BY mimetype'):\n"
                       "    print(kind.split('/')[-1], '' if data1 is None else data1, 'blob' if data15 else '')\n"),
        {QString::fromStdString(host.phoneRoot())}, &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(rows.toStdString(), "email_v2 ann@example.org \nname Ann Lee \nnote changed on the computer \nphone_v2 +1 555 \n");
}

} // namespace

// Cards as other programs and old phones write them (vCard 2.1 in
// quoted-printable with soft line breaks, 3.0 as vobject writes it, 4.0 with
// tel: and data: URIs, a group card) reach the phone field by field; a
// change made on the phone as its contacts application makes it comes back
// into its own card, which changes only where the phone changed it; every
// card still reads in vobject, and the others are byte for byte as written.
TEST_F(CardoraOnEmulatedPhone, cardsOfOtherWritersTravelBothWaysFieldByField)
{
    QString failure;
    python(QStringLiteral("import sys, vobject\n"
                          "c = vobject.vCard()\n"
                          "c.add('uid').value = 'ann-vobject'\n"
                          "c.add('n').value = vobject.vcard.Name(family='Lee', given='Ann', prefix='Dr.')\n"
                          "c.add('fn').value = 'Dr. Ann Lee'\n"
                          "c.add('nickname').value = 'Annie'\n"
                          "t = c.add('tel'); t.value = '+1 555 0100'; t.type_paramlist = ['WORK', 'CELL']\n"
                          "t = c.add('tel'); t.value = '+1 555 0101'; t.type_paramlist = ['HOME', 'pref']\n"
                          "a = c.add('adr'); a.type_param = 'WORK'\n"
                          "a.value = vobject.vcard.Address(box='PO Box 7', extended='Suite 3', street='1 Main St',\n"
                          "    city='Town', region='CA', code='90000', country='US')\n"
                          "c.add('note').value = 'written by vobject'\n"
                          "c.add('x-custom').value = 'kept'\n"
                          "open(sys.argv[1], 'w', newline='').write(c.serialize())\n"),
           {QDir(folder).filePath(QStringLiteral("vobject.vcf"))}, &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const struct
    {
        const char* file;
        QByteArray text;
    } written[] = {
        {"old-phone.vcf",
         "BEGIN:VCARD\r\n"
         "VERSION:2.1\r\n"
         "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E7=8E=8B;=E5=B0=8F=E6=98=8E;;;\r\n"
         "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E7=8E=8B=E5=B0=8F=E6=98=8E\r\n"
         "ORG;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=8C=97=E4=BA=AC=E5=85=AC=E5=8F=B8\r\n"
         "TEL;WORK;VOICE:+86 10 1234 5678\r\n"
         "TEL;WORK;CELL;PREF:+86 138 0000 0000\r\n"
         "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E7=AC=AC=E4=B8=80=E8=A1=8C, a long line =\r\n"
         "that an old phone wrapped with soft line breaks\r\n"
         "END:VCARD\r\n"},
        {"four.vcf",
         "BEGIN:VCARD\r\n"
         "VERSION:4.0\r\n"
         "UID:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1\r\n"
         "FN:Bo Kim\r\n"
         "N:Kim;Bo;;;\r\n"
         "TEL;VALUE=uri;TYPE=\"cell,voice\":tel:+1-555-0100\r\n"
         "TEL;VALUE=uri;TYPE=home;PREF=1:tel:+1-555-0199\r\n"
         "ANNIVERSARY:20090808\r\n"
         "PHOTO:data:image/png;base64,iVBORw0KGgo=\r\n"
         "END:VCARD\r\n"},
        {"family.vcf",
         "BEGIN:VCARD\r\n"
         "VERSION:4.0\r\n"
         "KIND:group\r\n"
         "UID:family-group\r\n"
         "FN:Family\r\n"
         "MEMBER:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1\r\n"
         "END:VCARD\r\n"},
    };
    for (const auto& w : written) {
        QFile file(QDir(folder).filePath(QLatin1String(w.file)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(w.text);
    }
    QMap<QString, QByteArray> before;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.vcf")}, QDir::Files))
        before.insert(name, bytesOf(QDir(folder).filePath(name)));

    ASSERT_EQ(run(2), 0) << runLog.join(u'\n').toStdString();
    // The phone's contacts; the group card is a group, no contact.
    const auto groups = phoneGroups();
    const auto phoneContacts = [&] {
        std::map<QString, std::pair<qint64, QStringList>> contacts;
        for (const qint64 id : phoneIDs()) {
            const auto contact = std::any_cast<std::shared_ptr<WSPSRawContact>>(phone->getRecord(id));
            ABPerson p(QStringLiteral("x"));
            PCIO_Sub_CT().copyItemtoPC(*contact, p);
            QStringList names;
            if (const auto memberships = contact->groupMemberships()) {
                for (const auto& m :
                     memberships->PSGroupMemberships().value_or(QList<std::shared_ptr<WSPSGroupMembership>>())) {
                    for (const auto& g : groups) {
                        if (m->lGroupRowID() != 0 && g->lID() == m->lGroupRowID())
                            names.append(g->sTitle());
                    }
                }
            }
            contacts[p.valueForProperty(kABLastNameProperty).toString()] = {id, describe(p, names)};
        }
        return contacts;
    };
    const struct
    {
        const char* family;
        QStringList fields;
    } expected[] = {
        {"王",
         {QStringLiteral("N=王|小明|||"), QStringLiteral("Organization=北京公司"),
          QStringLiteral("Note=第一行, a long line that an old phone wrapped with soft line breaks"),
          QStringLiteral("TEL=Work:+86 10 1234 5678"), QStringLiteral("TEL=Mobile:+86 138 0000 0000*")}},
        {"Lee",
         {QStringLiteral("N=Lee|Ann||Dr.|"), QStringLiteral("Nickname=Annie"),
          QStringLiteral("Note=written by vobject"), QStringLiteral("TEL=Mobile:+1 555 0100"),
          QStringLiteral("TEL=Home:+1 555 0101*"), QStringLiteral("ADR=Work:PO Box 7|Suite 3|1 Main St|Town|CA|90000|US")}},
        {"Kim",
         {QStringLiteral("N=Kim|Bo|||"), QStringLiteral("TEL=Mobile:+1-555-0100"),
          QStringLiteral("TEL=Home:+1-555-0199*"), QStringLiteral("DATE=Anniversary:2009-08-08"),
          QStringLiteral("PHOTO=89504e470d0a1a0a"), QStringLiteral("GROUP=Family")}},
    };
    auto contacts = phoneContacts();
    ASSERT_EQ(contacts.size(), std::size(expected));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.family);
        ASSERT_EQ(contacts.count(QString::fromUtf8(e.family)), 1u);
        EXPECT_EQ(contacts[QString::fromUtf8(e.family)].second.join(u'\n').toStdString(), e.fields.join(u'\n').toStdString());
    }
    // Nothing came back into the files.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(bytesOf(QDir(folder).filePath(it.key())), it.value()) << it.key().toStdString();

    // Ann's note and mobile number changed as the phone's application
    // changes them: the provider stamps the change.
    const qint64 ann = contacts[QStringLiteral("Lee")].first;
    {
        const auto contact = std::any_cast<std::shared_ptr<WSPSRawContact>>(phone->getRecord(ann));
        ASSERT_TRUE(contact);
        for (const auto& number : contact->phones()->PSPhones().value_or(QList<std::shared_ptr<WSPSPhone>>())) {
            if (number->sNumber() == u"+1 555 0100")
                number->setSNumber(QStringLiteral("+1 555 0177"));
        }
        contact->notes()->PSNotes()->first()->setSNote(QStringLiteral("changed on the phone"));
        CTMark(*contact->metadata(), WSPSRawContactMetaData::klID);
        for (int field = 0; field < WSPSRawContact::FieldCount; ++field) {
            if (contact->valueAt(field).index() != 0)
                CTMark(*contact, field);
        }
        ASSERT_TRUE(phone->editRecord(contact).has_value());
    }
    ASSERT_EQ(run(2), 0) << runLog.join(u'\n').toStdString();
    const QByteArray annCard = bytesOf(QDir(folder).filePath(QStringLiteral("vobject.vcf")));
    QList<QByteArray> gone, come;
    const QList<QByteArray> oldLines = before.value(QStringLiteral("vobject.vcf")).split('\n');
    const QList<QByteArray> newLines = annCard.split('\n');
    for (const QByteArray& line : oldLines) {
        if (!newLines.contains(line))
            gone << line.trimmed();
    }
    for (const QByteArray& line : newLines) {
        if (!oldLines.contains(line) && !line.startsWith("REV:"))
            come << line.trimmed();
    }
    EXPECT_EQ(gone.join('\n').toStdString(), "NOTE:written by vobject\nTEL;TYPE=WORK,CELL:+1 555 0100");
    EXPECT_EQ(come.join('\n').toStdString(), "NOTE:changed on the phone\nTEL;TYPE=WORK,CELL:+1 555 0177");
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.key() != u"vobject.vcf") {
            EXPECT_EQ(bytesOf(QDir(folder).filePath(it.key())), it.value()) << it.key().toStdString();
        }
    }
    // Every card reads in vobject as strictly as it reads.
    const QByteArray read = python(QStringLiteral("import os, sys, vobject\n"
                                                  "for name in sorted(os.listdir(sys.argv[1])):\n"
                                                  "    text = open(os.path.join(sys.argv[1], name), newline='').read()\n"
                                                  "    card = vobject.readOne(text, validate=True, allowQP=True)\n"
                                                  "    print(name, card.fn.value)\n"),
                                   {folder}, &failure);
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(read.toStdString(), "family.vcf Family\nfour.vcf Bo Kim\nold-phone.vcf 王小明\nvobject.vcf Dr. Ann Lee\n");
    // And the next run has nothing to do.
    ASSERT_EQ(run(2), 0) << runLog.join(u'\n').toStdString();
    EXPECT_EQ(bytesOf(QDir(folder).filePath(QStringLiteral("vobject.vcf"))), annCard);
}
