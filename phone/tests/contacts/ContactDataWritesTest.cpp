// The data-row writes of the processor table against a real address book
// in a phone root of its own: the direct writes row by row, and the
// operation-batch writes applied in one transaction.
#include "ContactUtils.h"
#include "PhoneRootFixture.h"
#include "data_binding/Email.h"
#include "data_binding/Phone.h"
#include "data_binding/Photo.h"
#include "data_binding/StructuredName.h"

#include <zuza/base/ByteArray.h>
#include <zuza/content/AddressBook.h>
#include <zuza/content/ContentProviderOperation.h>
#include <zuza/content/ContentUris.h>
#include <zuza/content/Cursor.h>
#include <zuza/core/Context.h>

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace tervane_test {
namespace {

using com_pavex_ruv::ContactUtils;
using namespace com_pavex_ruv::data_binding::contacts;
using zuza::base::String;
using zuza::content::AddressBook;
using zuza::content::ContentProviderOperation;
using zuza::content::ContentValues;
using zuza::content::Data;

class ContactDataWritesTest : public PhoneRootTest {
protected:
    void SetUp() override
    {
        PhoneRootTest::SetUp();
        utils = std::make_unique<ContactUtils>(boost::make_shared<zuza::core::Context>());
        addressBook = boost::make_shared<AddressBook>(nullptr);
        ContentValues values;
        values.addValue("account_name", String("a"));
        rawContactId = zuza::content::ContentUris::parseId(addressBook->add(contactsUri, values));
        ASSERT_GT(rawContactId, 0);
    }

    static boost::shared_ptr<Phone> phone(const std::string& number, long long rowId = -1)
    {
        auto item = boost::make_shared<Phone>();
        item->setNumber(number);
        if (rowId >= 0)
            item->setID(rowId);
        return item;
    }

    // "column|column..." of the data rows of the contact, per row, by id.
    std::vector<std::string> rows(const std::vector<std::string>& columns)
    {
        const String where("raw_contact_id = " + std::to_string(rawContactId));
        const String order("_id ASC");
        std::unique_ptr<zuza::storage::Cursor> cursor(addressBook->getN(dataUri, nullptr, &where, nullptr, &order));
        std::vector<std::string> found;
        for (bool row = cursor && cursor->moveToFirst(); row; row = cursor->moveToNext()) {
            std::string line;
            for (const std::string& name : columns)
                line += (line.empty() ? "" : "|") + cursor->getString(cursor->getColumnIndex(name)).string();
            found.push_back(line);
        }
        return found;
    }

    std::unique_ptr<ContactUtils> utils;
    boost::shared_ptr<AddressBook> addressBook;
    zuza::net::Uri contactsUri = AddressBook::Uri::RAWCONTACTS_CONTENT_URI();
    zuza::net::Uri dataUri = AddressBook::Uri::DATA_CONTENT_URI();
    long long rawContactId = 0;
};

TEST_F(ContactDataWritesTest, directWritesInsertUpdateAndReplaceTheirKind)
{
    const String phoneType = Data::Phone::CONTENT_ITEM_TYPE();
    std::vector<boost::shared_ptr<Phone>> none;
    EXPECT_EQ(utils->processPhoneEntities(addressBook, rawContactId, false, false, dataUri, none, phoneType), 0);

    auto first = phone("1");
    first->setIsPrimary(1);
    std::vector<boost::shared_ptr<Phone>> phones{first, phone("2"), nullptr};
    EXPECT_EQ(utils->processPhoneEntities(addressBook, rawContactId, true, false, dataUri, phones, phoneType), 2);
    EXPECT_EQ(rows({"data1", "is_primary", "mimetype"}),
              (std::vector<std::string>{"1|1|" + phoneType.string(), "2|0|" + phoneType.string()}));
    std::string mimetype;
    first->getMimetype(mimetype);
    EXPECT_EQ(mimetype, phoneType.string());

    // With its row id an entity updates that row; without it, it is added.
    const long long secondRow = std::stoll(rows({"_id"})[1]);
    std::vector<boost::shared_ptr<Phone>> changes{phone("2b", secondRow), phone("3")};
    EXPECT_EQ(utils->processPhoneEntities(addressBook, rawContactId, false, false, dataUri, changes, phoneType), 2);
    EXPECT_EQ(rows({"data1"}), (std::vector<std::string>{"1", "2b", "3"}));

    // A full update clears the kind and inserts every entity, a stale row
    // id included.
    std::vector<boost::shared_ptr<Phone>> replacement{phone("4", secondRow)};
    EXPECT_EQ(utils->processPhoneEntities(addressBook, rawContactId, false, true, dataUri, replacement, phoneType), 1);
    EXPECT_EQ(rows({"data1"}), std::vector<std::string>{"4"});

    auto name = boost::make_shared<StructuredName>();
    name->setDisplayName("Ada");
    const String nameType = Data::StructuredName::CONTENT_ITEM_TYPE();
    EXPECT_EQ(utils->processEntityEx(addressBook, rawContactId, false, dataUri, name, nameType), 1);
    EXPECT_EQ(utils->processEntityEx(addressBook, rawContactId, false, dataUri, nullptr, nameType), 0);
    EXPECT_EQ(utils->processEntityEx(addressBook, rawContactId, false, dataUri, name, String("unknown/kind")), 0);
    EXPECT_EQ(utils->clearEntityEx(addressBook, dataUri, rawContactId, nameType), 1);
    EXPECT_EQ(utils->clearEntityEx(addressBook, dataUri, rawContactId, nameType), 0);
    EXPECT_EQ(rows({"data1"}), std::vector<std::string>{"4"});
}

TEST_F(ContactDataWritesTest, operationBatchesWriteAContactWithItsRowsOrNothing)
{
    ContactUtils::OperationList operations;
    ContentValues contact;
    contact.addValue("account_name", String("b"));
    std::unique_ptr<ContentProviderOperation::Builder> builder(ContentProviderOperation::newInsertN(contactsUri));
    builder->withValues(contact);
    operations.emplace_back(builder->buildN());

    auto photo = boost::make_shared<Photo>();
    photo->setBytePhoto(boost::make_shared<std::vector<unsigned char>>(std::vector<unsigned char>{0, 9, 0, 255}));
    auto email = boost::make_shared<Email>();
    email->setEmailAddr("b@example.org");
    email->setIsSuperPrimary(1);
    // For a new contact the first argument is the position of its insert.
    EXPECT_EQ(utils->processEntity(0, true, dataUri, photo, Data::Photo::CONTENT_ITEM_TYPE(), false, operations), 1);
    EXPECT_EQ(utils->processEntity(0, true, dataUri, email, Data::Email::CONTENT_ITEM_TYPE(), false, operations), 1);
    EXPECT_EQ(utils->processEntity(0, true, dataUri, email, Data::Email::CONTENT_ITEM_TYPE(), true, operations), 1);
    EXPECT_EQ(utils->clearEntity(dataUri, 0, Data::Email::CONTENT_ITEM_TYPE(), true, operations), 1);
    ASSERT_EQ(operations.size(), 3u);
    const auto results = addressBook->applyBatch(operations);
    ASSERT_EQ(results.size(), 3u);
    rawContactId = zuza::content::ContentUris::parseId(results[0].uri);
    const String where("raw_contact_id = " + std::to_string(rawContactId) + " AND mimetype LIKE '%photo'");
    std::unique_ptr<zuza::storage::Cursor> cursor(addressBook->getN(dataUri, nullptr, &where, nullptr, nullptr));
    ASSERT_TRUE(cursor && cursor->moveToFirst());
    const zuza::base::ByteArray bytes = cursor->getBlob(cursor->getColumnIndex(Data::Photo::PHOTO()));
    EXPECT_EQ(std::vector<unsigned char>(bytes.array(), bytes.array() + bytes.size()),
              (std::vector<unsigned char>{0, 9, 0, 255}));
    EXPECT_EQ(rows({"data1", "is_super_primary"})[1], "b@example.org|1");

    // An existing contact: clear one kind, add a row; a failing operation
    // (a column the table lacks) takes the whole batch back.
    operations.clear();
    utils->clearEntity(dataUri, rawContactId, Data::Email::CONTENT_ITEM_TYPE(), false, operations);
    utils->processEntity(rawContactId, false, dataUri, email, Data::Email::CONTENT_ITEM_TYPE(), false, operations);
    ContentValues broken;
    broken.addValue("no_such_column", 1);
    builder.reset(ContentProviderOperation::newInsertN(dataUri));
    builder->withValues(broken);
    operations.emplace_back(builder->buildN());
    EXPECT_TRUE(addressBook->applyBatch(operations).empty());
    EXPECT_EQ(rows({"data1"}).size(), 2u);
    operations.pop_back();
    EXPECT_EQ(addressBook->applyBatch(operations).size(), 2u);
    EXPECT_EQ(rows({"data1"}).size(), 2u);
    EXPECT_NE(rows({"_id"})[1], std::string()) << "the e-mail row was replaced";
}

} // namespace
} // namespace tervane_test
