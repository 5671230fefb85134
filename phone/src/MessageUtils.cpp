#include "MessageUtils.h"

#include "RuvServiceBase.h"
#include "data_binding/SMSMessage.h"

#include <zuza/content/ContentValues.h>
#include <zuza/content/Cursor.h>
#include <zuza/content/SmsInfos.h>

#include <boost/make_shared.hpp>

#include <iterator>

namespace com_pavex_ruv {

using data_binding::SMSMessage;
using zuza::content::SmsInfos;
using zuza::content::ZeltoSmsInfos;

namespace {

// How a column is read: a 64-bit or 32-bit number, one of them as a
// Boolean (not 0), or text.
enum class Read { Long, Int, IntAsBool, LongAsBool, Text };

struct ReadColumn {
    zuza::base::String (*column)();
    Read read;
    bool nullTested;
    void (SMSMessage::*setLong)(const long long&);
    void (SMSMessage::*setInt)(const int&);
    void (SMSMessage::*setBool)(const bool&);
    void (SMSMessage::*setText)(const std::string&);
};

constexpr ReadColumn longColumn(zuza::base::String (*column)(), bool nullTested,
                                void (SMSMessage::*setter)(const long long&))
{
    return {column, Read::Long, nullTested, setter, nullptr, nullptr, nullptr};
}
constexpr ReadColumn intColumn(zuza::base::String (*column)(), void (SMSMessage::*setter)(const int&))
{
    return {column, Read::Int, true, nullptr, setter, nullptr, nullptr};
}
constexpr ReadColumn boolColumn(zuza::base::String (*column)(), Read read, void (SMSMessage::*setter)(const bool&))
{
    return {column, read, true, nullptr, nullptr, setter, nullptr};
}
constexpr ReadColumn textColumn(zuza::base::String (*column)(), void (SMSMessage::*setter)(const std::string&))
{
    return {column, Read::Text, false, nullptr, nullptr, nullptr, setter};
}

// In reading order; the reading side names some standard columns through
// the maker's class, as the phone's own code does.
const ReadColumn kReadColumns[] = {
    longColumn(&SmsInfos::ID, false, &SMSMessage::set_ID),
    longColumn(&ZeltoSmsInfos::THREAD_ID, true, &SMSMessage::setThread_id),
    textColumn(&ZeltoSmsInfos::ADDRESS, &SMSMessage::setAddress),
    longColumn(&SmsInfos::PERSON, true, &SMSMessage::setPersion),
    longColumn(&ZeltoSmsInfos::DATE, true, &SMSMessage::setDate),
    longColumn(&ZeltoSmsInfos::DATE_SENT, true, &SMSMessage::setDate_sent),
    intColumn(&ZeltoSmsInfos::PROTOCOL, &SMSMessage::setProtocol),
    boolColumn(&ZeltoSmsInfos::READ, Read::IntAsBool, &SMSMessage::setRead),
    intColumn(&ZeltoSmsInfos::STATUS, &SMSMessage::setStatus),
    intColumn(&ZeltoSmsInfos::TYPE, &SMSMessage::setType),
    boolColumn(&ZeltoSmsInfos::REPLY_PATH_PRESENT, Read::IntAsBool, &SMSMessage::setReply_path_present),
    textColumn(&ZeltoSmsInfos::SUBJECT, &SMSMessage::setSubject),
    textColumn(&ZeltoSmsInfos::BODY, &SMSMessage::setBody),
    longColumn(&ZeltoSmsInfos::REPORT_DATE, true, &SMSMessage::setReport_date),
    textColumn(&ZeltoSmsInfos::SERVICE_CENTER, &SMSMessage::setService_center),
    boolColumn(&ZeltoSmsInfos::LOCKED, Read::IntAsBool, &SMSMessage::setLocked),
    textColumn(&ZeltoSmsInfos::INDEX_ON_SIM, &SMSMessage::setIndex_on_sim),
    intColumn(&ZeltoSmsInfos::PRIORITY, &SMSMessage::setPriority),
    intColumn(&ZeltoSmsInfos::CATEGORY, &SMSMessage::setZelto_category),
    intColumn(&SmsInfos::ERROR_CODE, &SMSMessage::setError_code),
    boolColumn(&SmsInfos::SEEN, Read::LongAsBool, &SMSMessage::setSeen),
    boolColumn(&ZeltoSmsInfos::IS_CDMA_FORMAT, Read::IntAsBool, &SMSMessage::setIs_cdma_format),
    longColumn(&ZeltoSmsInfos::DATE2, true, &SMSMessage::setDate2),
    intColumn(&ZeltoSmsInfos::SIM_SLOT, &SMSMessage::setSim_slot),
};

enum class Kind { Long, Int, Bool, Text };

struct WriteField {
    Kind kind;
    zuza::base::String (*column)();
    bool (SMSMessage::*getLong)(long long&) const;
    bool (SMSMessage::*getInt)(int&) const;
    bool (SMSMessage::*getBool)(bool&) const;
    bool (SMSMessage::*getText)(std::string&) const;
};

constexpr WriteField writeLong(bool (SMSMessage::*getter)(long long&) const, zuza::base::String (*column)())
{
    return {Kind::Long, column, getter, nullptr, nullptr, nullptr};
}
constexpr WriteField writeInt(bool (SMSMessage::*getter)(int&) const, zuza::base::String (*column)())
{
    return {Kind::Int, column, nullptr, getter, nullptr, nullptr};
}
constexpr WriteField writeBool(bool (SMSMessage::*getter)(bool&) const, zuza::base::String (*column)())
{
    return {Kind::Bool, column, nullptr, nullptr, getter, nullptr};
}
constexpr WriteField writeText(bool (SMSMessage::*getter)(std::string&) const, zuza::base::String (*column)())
{
    return {Kind::Text, column, nullptr, nullptr, nullptr, getter};
}

// In adding order. "Contact_id" and the fields only carried are never stored.
const WriteField kWriteFields[] = {
    writeLong(&SMSMessage::get_ID, &SmsInfos::ID),
    writeLong(&SMSMessage::getThread_id, &SmsInfos::THREAD_ID),
    writeText(&SMSMessage::getAddress, &SmsInfos::ADDRESS),
    writeLong(&SMSMessage::getPersion, &SmsInfos::PERSON),
    writeLong(&SMSMessage::getDate, &SmsInfos::DATE),
    writeLong(&SMSMessage::getDate_sent, &SmsInfos::DATE_SENT),
    writeInt(&SMSMessage::getProtocol, &SmsInfos::PROTOCOL),
    writeBool(&SMSMessage::getRead, &SmsInfos::READ),
    writeInt(&SMSMessage::getStatus, &SmsInfos::STATUS),
    writeInt(&SMSMessage::getType, &SmsInfos::TYPE),
    writeBool(&SMSMessage::getReply_path_present, &SmsInfos::REPLY_PATH_PRESENT),
    writeText(&SMSMessage::getSubject, &SmsInfos::SUBJECT),
    writeText(&SMSMessage::getBody, &SmsInfos::BODY),
    writeLong(&SMSMessage::getReport_date, &ZeltoSmsInfos::REPORT_DATE),
    writeText(&SMSMessage::getService_center, &SmsInfos::SERVICE_CENTER),
    writeBool(&SMSMessage::getLocked, &SmsInfos::LOCKED),
    writeText(&SMSMessage::getIndex_on_sim, &ZeltoSmsInfos::INDEX_ON_SIM),
    writeInt(&SMSMessage::getPriority, &ZeltoSmsInfos::PRIORITY),
    writeInt(&SMSMessage::getZelto_category, &ZeltoSmsInfos::CATEGORY),
    writeInt(&SMSMessage::getError_code, &SmsInfos::ERROR_CODE),
    writeBool(&SMSMessage::getSeen, &SmsInfos::SEEN),
    writeBool(&SMSMessage::getIs_cdma_format, &ZeltoSmsInfos::IS_CDMA_FORMAT),
    writeLong(&SMSMessage::getDate2, &ZeltoSmsInfos::DATE2),
    writeInt(&SMSMessage::getSim_slot, &ZeltoSmsInfos::SIM_SLOT),
};

} // namespace

boost::shared_ptr<SMSMessage> MessageUtils::toSMSMessage(zuza::storage::Cursor& cursor,
                                                        zuza::content::ZeltoMmsSmsInfos& threads)
{
    return RowReader(cursor, threads).read();
}

MessageUtils::RowReader::RowReader(zuza::storage::Cursor& cursor, zuza::content::ZeltoMmsSmsInfos& threads)
    : cursor(cursor), threads(threads)
{
    columns.reserve(std::size(kReadColumns));
    for (const ReadColumn& entry : kReadColumns)
        columns.push_back(cursor.getColumnIndex(entry.column()));
}

MessageUtils::RowReader::~RowReader() = default;

long long MessageUtils::RowReader::contactOf(long long threadId)
{
    if (threadId < 0)
        return -1;
    const auto known = contacts.find(threadId);
    if (known != contacts.end())
        return known->second;
    // A listing of many conversations keeps a bounded memory.
    if (contacts.size() >= kMaxRememberedThreads)
        contacts.clear();
    const long long contactId = threads.getContactId(threadId);
    contacts.emplace(threadId, contactId);
    return contactId;
}

boost::shared_ptr<SMSMessage> MessageUtils::RowReader::read()
{
    auto message = boost::make_shared<SMSMessage>();
    read(*message);
    return message;
}

void MessageUtils::RowReader::read(SMSMessage& target)
{
    target.clearValues();
    SMSMessage* const message = &target;
    for (std::size_t i = 0; i < std::size(kReadColumns); ++i) {
        const ReadColumn& entry = kReadColumns[i];
        const int index = columns[i];
        if (index < 0 || (entry.nullTested && cursor.isNull(index)))
            continue;
        switch (entry.read) {
        case Read::Long:
            ((*message).*entry.setLong)(cursor.getLong(index));
            break;
        case Read::Int:
            ((*message).*entry.setInt)(cursor.getInt(index));
            break;
        case Read::IntAsBool:
            ((*message).*entry.setBool)(cursor.getInt(index) != 0);
            break;
        case Read::LongAsBool:
            ((*message).*entry.setBool)(cursor.getLong(index) != 0);
            break;
        case Read::Text:
            ((*message).*entry.setText)(toStdString(cursor.getString(index)));
            break;
        }
        if (entry.setLong == &SMSMessage::setThread_id) {
            long long threadId = -1;
            message->getThread_id(threadId);
            const long long contactId = contactOf(threadId);
            if (contactId >= 0)
                message->setContact_id(contactId);
        }
    }
}

void MessageUtils::toContentValues(SMSMessage& message, zuza::content::ContentValues& values)
{
    for (const WriteField& field : kWriteFields) {
        switch (field.kind) {
        case Kind::Long: {
            long long value = 0;
            if ((message.*field.getLong)(value))
                values.addValue(field.column(), value);
            break;
        }
        case Kind::Int: {
            int value = 0;
            if ((message.*field.getInt)(value))
                values.addValue(field.column(), value);
            break;
        }
        case Kind::Bool: {
            bool value = false;
            if ((message.*field.getBool)(value))
                values.addValue(field.column(), value ? 1 : 0);
            break;
        }
        case Kind::Text: {
            std::string value;
            if ((message.*field.getText)(value))
                values.addValue(field.column(), zuza::base::String(value.c_str()));
            break;
        }
        }
    }
}

} // namespace com_pavex_ruv
