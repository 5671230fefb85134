// The processors of the contact data kinds against real data rows of the
// address book: a record written into column values, stored, and read back
// from the row is the same record; columns a cursor lacks stay unset; the
// photo comes from its display file or from the row's bytes.
#include "ContactUtils.h"
#include "IEntityProcessor.h"
#include "PhoneRootFixture.h"
#include "TestSupport.h"
#include "XmlTestHelpers.h"
#include "data_binding/Email.h"
#include "data_binding/Event.h"
#include "data_binding/GroupMembership.h"
#include "data_binding/Im.h"
#include "data_binding/Nickname.h"
#include "data_binding/Note.h"
#include "data_binding/Organization.h"
#include "data_binding/Phone.h"
#include "data_binding/Photo.h"
#include "data_binding/RawContact.h"
#include "data_binding/Relation.h"
#include "data_binding/SipAddress.h"
#include "data_binding/StructuredName.h"
#include "data_binding/StructuredPostal.h"
#include "data_binding/Website.h"
#include "services/ContactsService.h"

#include <zuza/base/ByteArray.h>
#include <zuza/content/AddressBook.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>
#include <zuza/content/Cursor.h>
#include <zuza/core/Context.h>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <functional>

using namespace tervane_test;
using namespace contacts_test;
using namespace com_pavex_ruv::data_binding::contacts;
using com_pavex_ruv::ContactsService;
using com_pavex_ruv::ContactUtils;
using com_pavex_ruv::IEntityProcessor;
using zuza::base::String;
using zuza::content::ContentUris;
using zuza::content::ContentValues;
using zuza::content::Data;
using zuza::net::Uri;

namespace {

const Uri kData = Uri::parse("content://com.android.contacts/data");
const std::string kPhotos = "/data/data/com.android.providers.contacts/files/photos/";

struct CursorCloser {
    void operator()(zuza::storage::Cursor* cursor) const
    {
        cursor->close();
        delete cursor;
    }
};
using CursorPtr = std::unique_ptr<zuza::storage::Cursor, CursorCloser>;

struct Kind {
    String mimetype;
    std::function<boost::shared_ptr<Entity>()> make;
    const char* attachedAs;      // the raw contact's child that receives the record
    std::vector<std::string> writtenOnly;
};

template <class T>
std::function<boost::shared_ptr<Entity>()> maker()
{
    return [] { return boost::make_shared<T>(); };
}

const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> table = {
        {Data::Email::CONTENT_ITEM_TYPE(), maker<Email>(), "emails", {}},
        {Data::GroupMembership::CONTENT_ITEM_TYPE(), maker<GroupMembership>(), "groupMemberships", {"sGroupSourceID"}},
        {Data::Im::CONTENT_ITEM_TYPE(), maker<Im>(), "ims", {}},
        {Data::Nickname::CONTENT_ITEM_TYPE(), maker<Nickname>(), "nickname", {}},
        {Data::Note::CONTENT_ITEM_TYPE(), maker<Note>(), "notes", {}},
        {Data::Organization::CONTENT_ITEM_TYPE(), maker<Organization>(), "organizations", {}},
        {Data::Phone::CONTENT_ITEM_TYPE(), maker<Phone>(), "phones", {}},
        {Data::Photo::CONTENT_ITEM_TYPE(), maker<Photo>(), "photo", {}},
        {Data::Relation::CONTENT_ITEM_TYPE(), maker<Relation>(), "relations", {}},
        {Data::Website::CONTENT_ITEM_TYPE(), maker<Website>(), "websites", {}},
        {Data::Event::CONTENT_ITEM_TYPE(), maker<Event>(), "events", {}},
        {Data::StructuredName::CONTENT_ITEM_TYPE(), maker<StructuredName>(), "structuredName", {}},
        {Data::StructuredPostal::CONTENT_ITEM_TYPE(), maker<StructuredPostal>(), "structuredPostals", {}},
        {Data::SipAddress::CONTENT_ITEM_TYPE(), maker<SipAddress>(), "sipAddresses", {}},
    };
    return table;
}

// A distinct value per child, so that two children sharing a column would show.
std::string sampleText(const std::string& child, int position)
{
    if (child[0] == 'l')
        return std::to_string(5000000000LL + position); // beyond 32 bits
    if (child[0] == 'i')
        return std::to_string(-position);
    if (child == "bytePhoto")
        return "AAEC/w==";
    return child + " <&> é";
}

class ContactDataMappingTest : public PhoneRootTest {
protected:
    void SetUp() override
    {
        PhoneRootTest::SetUp();
        utils = std::make_unique<ContactUtils>(boost::make_shared<zuza::core::Context>());
    }

    int64_t store(ContentValues values, const String& mimetype, int64_t rawContactId = 1)
    {
        values.addValue(Data::RAW_CONTACT_ID(), rawContactId);
        values.addValue(Data::MIMETYPE(), mimetype);
        return ContentUris::parseId(resolver.insert(kData, values));
    }

    // The rows as the service reads them (its projection), in cursor order.
    boost::shared_ptr<RawContact> readRows(const std::string& where, const zuza::base::StringArray* projection = nullptr)
    {
        const zuza::base::StringArray all = ContactsService::rawContactsDataProjection();
        const String selection(where);
        CursorPtr cursor(resolver.queryN(kData, projection ? projection : &all, &selection, nullptr, nullptr));
        auto rawContact = boost::make_shared<RawContact>();
        if (!cursor)
            return nullptr;
        for (bool row = cursor->moveToFirst(); row; row = cursor->moveToNext()) {
            const int mimetypeIndex = cursor->getColumnIndex(Data::MIMETYPE());
            const auto processor = utils->get(cursor->getString(mimetypeIndex).string());
            if (processor)
                lastEntity = processor->createEntity(*cursor, rawContact);
        }
        return rawContact;
    }

    zuza::core::ContentResolver resolver;
    std::unique_ptr<ContactUtils> utils;
    boost::shared_ptr<Entity> lastEntity;
};

} // namespace

TEST_F(ContactDataMappingTest, everyKindWrittenToARowReadsBackTheSameAndLandsInItsPlace)
{
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.mimetype.string());
        const auto processor = utils->get(kind.mimetype.string());
        ASSERT_TRUE(processor);
        EXPECT_EQ(processor->getMimetype(), kind.mimetype.string());

        const auto record = kind.make();
        std::vector<AbsoluteXmlName> children;
        record->getNamesOfAllPredefinedChildren(children);
        ASSERT_GT(children.size(), 5u);
        const auto expected = kind.make();
        for (size_t i = 5; i < children.size(); ++i) {
            const std::string text = sampleText(children[i].getName(), static_cast<int>(i));
            ASSERT_TRUE(record->setChildValue(children[i], text));
            if (std::find(kind.writtenOnly.begin(), kind.writtenOnly.end(), children[i].getName()) ==
                kind.writtenOnly.end())
                expected->setChildValue(children[i], text);
        }
        ContentValues values;
        processor->processContentValues(record, values);
        EXPECT_EQ(values.size(), static_cast<int>(children.size() - 5)) << "one column per child";
        // The stand-in stores what the kind writes, the source id of a group
        // included.
        const int64_t id = store(values, kind.mimetype);
        ASSERT_GT(id, 0);

        const auto rawContact = readRows("_id=" + std::to_string(id));
        ASSERT_TRUE(rawContact && lastEntity);
        // A single child takes its place's name (and so an xsi:type).
        if (lastEntity->getName() == kind.attachedAs)
            expected->changeXmlName(AbsoluteXmlName(urn, kind.attachedAs));
        EXPECT_EQ(write(*lastEntity), write(*expected));
        const std::string contact = write(*rawContact);
        EXPECT_NE(contact.find("<" + std::string(kind.attachedAs)), std::string::npos) << contact;
    }
}

TEST_F(ContactDataMappingTest, listsKeepCursorOrderSingleKindsKeepTheLastRowAndMissingColumnsStayUnset)
{
    for (const char* address : {"first@example.org", "second@example.org"}) {
        ContentValues values;
        values.addValue(Data::Email::ADDRESS(), String(address));
        store(values, Data::Email::CONTENT_ITEM_TYPE());
    }
    for (const char* name : {"Ada", "Countess"}) {
        ContentValues values;
        values.addValue(Data::Nickname::NAME(), String(name));
        store(values, Data::Nickname::CONTENT_ITEM_TYPE());
    }
    ContentValues unknown;
    unknown.addValue("data1", String("x"));
    store(unknown, String("vnd.example.cursor.item/unknown"));
    EXPECT_FALSE(utils->get("vnd.example.cursor.item/unknown"));
    EXPECT_FALSE(utils->get(""));

    const auto rawContact = readRows("raw_contact_id=1");
    ASSERT_TRUE(rawContact);
    std::vector<boost::shared_ptr<Email>> emails;
    rawContact->getEmails(emails);
    ASSERT_EQ(emails.size(), 2u);
    std::string text;
    EXPECT_TRUE(emails[0]->getEmailAddr(text));
    EXPECT_EQ(text, "first@example.org");
    EXPECT_TRUE(emails[1]->getEmailAddr(text));
    EXPECT_EQ(text, "second@example.org");
    // A NULL column is read as the cursor answers it, not skipped.
    int type = 99;
    EXPECT_TRUE(emails[0]->getEmailType(type));
    EXPECT_EQ(type, 0);
    ASSERT_TRUE(rawContact->getNickname());
    EXPECT_TRUE(rawContact->getNickname()->getSName(text));
    EXPECT_EQ(text, "Countess");

    // A cursor of two columns gives a record of one child, written as one column.
    zuza::base::StringArray narrow(2);
    narrow.replaceAt(0, Data::MIMETYPE());
    narrow.replaceAt(1, Data::Email::ADDRESS());
    readRows("raw_contact_id=1 AND mimetype='" + Data::Email::CONTENT_ITEM_TYPE().string() + "'", &narrow);
    ASSERT_TRUE(lastEntity);
    EXPECT_EQ(childNames(write(*lastEntity)), std::vector<std::string>{"sEmailAddr"});
    ContentValues values;
    utils->get(Data::Email::CONTENT_ITEM_TYPE().string())->processContentValues(lastEntity, values);
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values.entries().front().first, Data::Email::ADDRESS().string());
}

TEST_F(ContactDataMappingTest, photoComesFromTheDisplayFileElseFromTheRowsBytes)
{
    const auto processor = utils->get(Data::Photo::CONTENT_ITEM_TYPE().string());
    ASSERT_TRUE(processor);
    // More than two buffers' worth, so the file is read in several pieces.
    std::string picture(25000, '\0');
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<char>(i * 31);
    writePhoneFile(kPhotos + "3", picture);
    writePhoneFile(kPhotos + "0", "not this one");
    writePhoneFile(kPhotos + "4", "");
    zuza::base::ByteArray blob(3);
    blob.array()[0] = 'b';
    blob.array()[1] = 0;
    blob.array()[2] = 'b';

    struct Case {
        const char* what;
        std::optional<int64_t> fileId; // empty: NULL
        bool withBlob;
        std::optional<std::string> expected; // empty: no photo attached
    };
    const Case cases[] = {
        {"display file wins over the blob", 3, true, picture},
        {"missing display file falls back to the blob", 9, true, std::string("b\0b", 3)},
        {"NULL file id is no file id", std::nullopt, true, std::string("b\0b", 3)},
        {"negative file id and no blob give nothing", -1, false, std::nullopt},
        {"empty display file gives empty bytes", 4, true, std::string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContentValues values;
        if (c.fileId)
            values.addValue(Data::Photo::PHOTO_FILE_ID(), static_cast<int64_t>(*c.fileId));
        if (c.withBlob)
            values.addValue(Data::Photo::PHOTO(), blob);
        const int64_t id = store(values, Data::Photo::CONTENT_ITEM_TYPE());
        const auto rawContact = readRows("_id=" + std::to_string(id));
        ASSERT_TRUE(rawContact && lastEntity);
        const auto photo = rawContact->getPhoto();
        if (!c.expected) {
            EXPECT_FALSE(photo);
            ByteVectorPtr bytes;
            EXPECT_FALSE(boost::dynamic_pointer_cast<Photo>(lastEntity)->getBytePhoto(bytes));
            continue;
        }
        ASSERT_TRUE(photo);
        EXPECT_EQ(photo, lastEntity);
        ByteVectorPtr bytes;
        ASSERT_TRUE(photo->getBytePhoto(bytes));
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), *c.expected);
    }

    LogCapture log;
    ContentValues values;
    processor->processContentValues(boost::make_shared<Photo>(), values);
    auto empty = boost::make_shared<Photo>();
    empty->setBytePhoto(boost::make_shared<ByteVector>());
    processor->processContentValues(empty, values);
    EXPECT_EQ(values.size(), 0);
    EXPECT_TRUE(log.contains(3, "getbytephoto returns null or empty."));
}

TEST_F(ContactDataMappingTest, phoneNumbersReachTheLogOnlyMasked)
{
    LogCapture log;
    auto phone = boost::make_shared<Phone>();
    phone->setNumber("+15550100");
    ContentValues values;
    utils->get(Data::Phone::CONTENT_ITEM_TYPE().string())->processContentValues(phone, values);
    EXPECT_TRUE(log.contains(3, "Phone Number:+***"));
    for (const auto& line : log.lines())
        EXPECT_EQ(line.text.find("5550100"), std::string::npos) << line.text;
    EXPECT_EQ(ContactUtils::masked("Émile"), "É***");
    EXPECT_EQ(ContactUtils::masked(""), "");
}

TEST_F(ContactDataMappingTest, contentValuesKeepTheLastValueAndCarryFlagsAndBytes)
{
    ContentValues values;
    values.addValue("data1", String("first"));
    values.addValue("data1", String("last"));
    values.addValue("data2", true);
    values.addValue("data3", false);
    zuza::base::ByteArray bytes(2);
    bytes.array()[0] = 0;
    bytes.array()[1] = 0xff;
    values.addValue("data15", bytes);
    EXPECT_EQ(values.size(), 4);
    const int64_t id = store(values, String("vnd.example/any"));

    const String where("_id=" + std::to_string(id));
    CursorPtr cursor(resolver.queryN(kData, nullptr, &where, nullptr, nullptr));
    ASSERT_TRUE(cursor && cursor->moveToFirst());
    EXPECT_EQ(cursor->getString(cursor->getColumnIndex("data1")).string(), "last");
    EXPECT_EQ(cursor->getInt(cursor->getColumnIndex("data2")), 1);
    EXPECT_EQ(cursor->getInt(cursor->getColumnIndex("data3")), 0);
    const zuza::base::ByteArray back = cursor->getBlob(cursor->getColumnIndex("data15"));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back.array()[1], 0xff);
    // NULL and a missing column answer without failing.
    EXPECT_EQ(cursor->getBlob(cursor->getColumnIndex("data14")).size(), 0u);
    EXPECT_EQ(cursor->getBlob(-1).size(), 0u);
    EXPECT_EQ(cursor->getString(-1).string(), "");
}
