// Special cases of the contacts, calendars, call-log and message records:
// the ID aliases, the one-value answers read from an empty element, the
// account items of either service, and the bits a table keeps for callers.
#include "WSTestSupport.h"

#include "WSAddContentResult.h"
#include "WSCalendarPreparationResult.h"
#include "WSClassInfo.h"
#include "WSCollectionOfPSContactsAccountInfo.h"
#include "WSCountOfDeletedCallLogs.h"
#include "WSCountOfDeletedMessages.h"
#include "WSCountOfUpdatedMMSMsgs.h"
#include "WSCountOfUpdatedSMSMsgs.h"
#include "WSMMSMessage.h"
#include "WSMMSPart.h"
#include "WSNewMappingId.h"
#include "WSPSCalEvent.h"
#include "WSPSCalendar.h"
#include "WSPSContactsAccountInfo.h"
#include "WSPSCurrentTime.h"
#include "WSRecordDefinition.h"
#include "WSRemoveContentResult.h"
#include "WSRemoveMappingResult.h"
#include "WSSMSMessage.h"
#include "WSUploadPartFileResult.h"
#include "WScalendarSyncAccountType.h"
#include "WScountOfDeletedRawContacts.h"
#include "WScountOfRemovedContacts.h"
#include "WScountOfRemovedEvents.h"
#include "WSlastVersionOfContact.h"
#include "WSlastVersionOfContactGroup.h"
#include "WSpreparationResult.h"
#include "WSremoveRawContactRetval.h"
#include "WSsyncAccountType.h"

namespace {

// What callers call ID is _ID: set through ID, written as "_ID", and an
// element "ID" is not the field.
template <class T, class Value>
void expectIdAlias(const Value& id, const QString& idText)
{
    SCOPED_TRACE(T::staticClassInfo().typeName().toStdString());
    T object;
    object.setID(id);
    EXPECT_EQ(object._ID(), id);
    const WSFieldInfo& field = T::staticClassInfo().fields()[std::size_t(T::k_ID)];
    object.setBitmap(field.mask, field.bitMask());
    EXPECT_EQ(writeXML(object, "r"), QByteArray(WS_DECLARATION "<r" WS_NAMESPACES " xsi:type=\"") +
                                          T::staticClassInfo().typeName().toUtf8() + "\"><_ID>" + idText.toUtf8() +
                                          "</_ID></r>");

    const auto named = readXML<T>("<r><ID>" + idText.toUtf8() + "</ID></r>");
    ASSERT_TRUE(named);
    for (int mask = 1; mask <= T::staticClassInfo().maskCount(); ++mask)
        EXPECT_EQ(named->bitmap(mask), 0u);
    EXPECT_EQ(named->ID(), Value());
    const auto read = readXML<T>("<r><_ID>" + idText.toUtf8() + "</_ID></r>");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ID(), id);
}

TEST(conduoWSContactsCalendarsMessagesRecords, idIsAnAliasOfTheIdField)
{
    expectIdAlias<WSPSCalEvent>(qint64(1099511627776LL), QStringLiteral("1099511627776"));
    expectIdAlias<WSPSCalendar>(qint64(-3), QStringLiteral("-3"));
    expectIdAlias<WSSMSMessage>(qint64(1099511627777LL), QStringLiteral("1099511627777"));
    expectIdAlias<WSMMSMessage>(QStringLiteral("1099511627778"), QStringLiteral("1099511627778"));
    expectIdAlias<WSMMSPart>(QStringLiteral("12"), QStringLiteral("12"));
}

// A one-value answer read from an element without text: present, and 0, NO
// or the empty text by its kind; with text, the text converted.
TEST(conduoWSContactsCalendarsMessagesRecords, oneValueAnswersReadFromAnEmptyElementArePresent)
{
    const struct {
        const WSClassInfo& (*classInfo)();
        WSKind kind;
    } answers[] = {
        {&WSAddContentResult::staticClassInfo, WSKind::Text},
        {&WScountOfDeletedRawContacts::staticClassInfo, WSKind::Int},
        {&WSlastVersionOfContact::staticClassInfo, WSKind::Text},
        {&WSlastVersionOfContactGroup::staticClassInfo, WSKind::Text},
        {&WSNewMappingId::staticClassInfo, WSKind::Text},
        {&WSpreparationResult::staticClassInfo, WSKind::Text},
        {&WSRemoveContentResult::staticClassInfo, WSKind::Text},
        {&WSRemoveMappingResult::staticClassInfo, WSKind::Text},
        {&WSremoveRawContactRetval::staticClassInfo, WSKind::Bool},
        {&WSsyncAccountType::staticClassInfo, WSKind::Text},
        {&WSPSCurrentTime::staticClassInfo, WSKind::Text},
        {&WSCalendarPreparationResult::staticClassInfo, WSKind::Text},
        {&WScalendarSyncAccountType::staticClassInfo, WSKind::Text},
        {&WScountOfRemovedContacts::staticClassInfo, WSKind::Text},
        {&WScountOfRemovedEvents::staticClassInfo, WSKind::Int},
        {&WSCountOfDeletedCallLogs::staticClassInfo, WSKind::Int},
        {&WSCountOfDeletedMessages::staticClassInfo, WSKind::Int},
        {&WSCountOfUpdatedSMSMsgs::staticClassInfo, WSKind::Int},
        {&WSCountOfUpdatedMMSMsgs::staticClassInfo, WSKind::Text},
        {&WSUploadPartFileResult::staticClassInfo, WSKind::Text},
    };
    for (const auto& answer : answers) {
        const WSClassInfo& info = answer.classInfo();
        SCOPED_TRACE(info.typeName().toStdString());
        ASSERT_EQ(info.fields().front().kind, answer.kind);
        const std::unique_ptr<WSXMLElement> empty = parseXML("<" + info.typeName().toUtf8() + "/>");
        const WSObjectPtr object = WSObject::readFromXML(info, *empty, nullptr);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->bitmap(1), 1u);
        switch (answer.kind) {
        case WSKind::Int:
            EXPECT_EQ(WSInt::get(object->valueAt(0)), 0);
            break;
        case WSKind::Bool:
            EXPECT_FALSE(WSBool::get(object->valueAt(0)));
            break;
        default:
            EXPECT_TRUE(WSText::get(object->valueAt(0)).isEmpty());
            EXPECT_FALSE(WSText::get(object->valueAt(0)).isNull());
        }
        // Written back, the empty text makes an empty-element tag.
        const QByteArray value = answer.kind == WSKind::Int ? "0" : answer.kind == WSKind::Bool ? "false" : "";
        const QByteArray start = WS_DECLARATION "<a" WS_NAMESPACES " xsi:type=\"" + info.typeName().toUtf8() + '"';
        EXPECT_EQ(writeXML(*object, "a").toStdString(),
                  (value.isEmpty() ? start + "/>" : start + '>' + value + "</a>").toStdString());

        const std::unique_ptr<WSXMLElement> valued = parseXML("<a>12 true</a>");
        const WSObjectPtr read = WSObject::readFromXML(info, *valued, nullptr);
        ASSERT_TRUE(read);
        if (answer.kind == WSKind::Int)
            EXPECT_EQ(WSInt::get(read->valueAt(0)), 12);
        else if (answer.kind == WSKind::Bool)
            EXPECT_TRUE(WSBool::get(read->valueAt(0)));
        else
            EXPECT_EQ(WSText::get(read->valueAt(0)), QStringLiteral("12 true"));
    }
}

// The contacts service lists "Item" elements with accountName and
// accountType, the calendars service "item" elements with accountname and
// accounttype: both read, in document order, and written back as "item".
TEST(conduoWSContactsCalendarsMessagesRecords, accountItemsOfEitherServiceAreRead)
{
    const auto accounts = readXML<WSCollectionOfPSContactsAccountInfo>(
        "<AccountsInfo><Item><accountName>a</accountName><accountType>t</accountType></Item>"
        "<item><accountname>b</accountname></item><other><accountName>c</accountName></other></AccountsInfo>");
    ASSERT_TRUE(accounts);
    const auto items = accounts->items();
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 2);
    EXPECT_EQ(items->at(0)->accountName(), QStringLiteral("a"));
    EXPECT_EQ(items->at(1)->accountname(), QStringLiteral("b"));
    EXPECT_EQ(writeXML(*accounts, "AccountsInfo"),
              QByteArray(WS_DECLARATION "<AccountsInfo" WS_NAMESPACES R"( xsi:type="CollectionOfPSContactsAccountInfo">)"
                                        R"(<item xsi:type="PSContactsAccountInfo"><accountName>a</accountName>)"
                                        R"(<accountType>t</accountType></item><item xsi:type="PSContactsAccountInfo">)"
                                        R"(<accountname>b</accountname></item></AccountsInfo>)"));
}

// A table keeps the bits its callers set by value and gives the other
// fields the free bits in table order, across masks.
TEST(conduoWSContactsCalendarsMessagesRecords, keptBitsLeaveTheOtherFieldsTheFreeBits)
{
    std::vector<WSFieldInfo> fields(5);
    fields = wsKeepBits(std::move(fields), {{1, 1, 0x1}, {3, 2, 0x4}, {4, 1, 0x4}});
    const std::pair<int, int> expected[] = {{1, 1}, {1, 0}, {1, 3}, {2, 2}, {1, 2}};
    for (std::size_t k = 0; k < fields.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(fields[k].mask, expected[k].first);
        EXPECT_EQ(fields[k].bit, expected[k].second);
    }

    // Reading sets the kept bits, in the second mask too.
    const auto read = readXML<WSSMSMessage>("<r><Read>1</Read><Seen>yes</Seen><Type>2</Type><Thread_id>9</Thread_id></r>");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->bitmap_1(), 0x800000u | 0x8000000u);
    EXPECT_EQ(read->bitmap_2(), 0x1u | 0x4u);
}

} // namespace
