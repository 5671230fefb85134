#pragma once
// Converts between a row of the phone's SMS store and the SMS record, both
// ways. Stateless.
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <unordered_map>
#include <vector>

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
    // Reads the rows of one cursor: each column is looked up once, and each
    // conversation's contact once (of the last kMaxRememberedThreads).
    class RowReader {
    public:
        RowReader(zuza::storage::Cursor& cursor, zuza::content::ZeltoMmsSmsInfos& threads);
        ~RowReader();
        RowReader(const RowReader&) = delete;
        RowReader& operator=(const RowReader&) = delete;
        // A new record from the row the cursor stands on. Never null.
        boost::shared_ptr<data_binding::SMSMessage> read();
        // The same into a record that a listing reuses for every row: what
        // it held before is dropped first.
        void read(data_binding::SMSMessage& message);

        static constexpr std::size_t kMaxRememberedThreads = 1024;

    private:
        long long contactOf(long long threadId);

        zuza::storage::Cursor& cursor;
        zuza::content::ZeltoMmsSmsInfos& threads;
        std::vector<int> columns;
        std::unordered_map<long long, long long> contacts;
    };

    // Adds one value per stored field the record holds ("_ID" included);
    // values already there stay.
    static void toContentValues(data_binding::SMSMessage& message, zuza::content::ContentValues& values);
};

} // namespace com_pavex_ruv
