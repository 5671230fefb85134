#pragma once
// Converts between a row of the phone's SMS store and the SMS record, both
// ways. Stateless.
#include <boost/shared_ptr.hpp>

namespace zuza::content {
class ContentValues;
class ZeltoMmsSmsInfos;
}
namespace zuza::storage {
class Cursor;
}

namespace com_pavex_ruv {

namespace data_binding {
class SMSMessage;
}

class MessageUtils {
public:
    MessageUtils() = default;
    virtual ~MessageUtils() = default;

    // A new record from the row the cursor stands on (the cursor does not
    // move); the thread's contact comes from the conversations. Never null.
    static boost::shared_ptr<data_binding::SMSMessage> toSMSMessage(zuza::storage::Cursor& cursor,
                                                                   zuza::content::ZeltoMmsSmsInfos& threads);
    // Adds one value per stored field the record holds ("_ID" included);
    // values already there stay.
    static void toContentValues(data_binding::SMSMessage& message, zuza::content::ContentValues& values);
};

} // namespace com_pavex_ruv
