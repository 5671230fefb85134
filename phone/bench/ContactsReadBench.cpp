// Reading 10,000 raw contacts of eight data rows each (one in ten with a
// 50 KB display photo) through tervane-host with "getRawContacts", 500 ids a
// request as the desktop asks, beside the same rows and photo files read
// straight from the SQLite database and the phone root in this process
// (contacts/s, "ratio" = service / direct), and the host's peak memory
// (VmHWM).
//
// ORBILO_BENCH_CONTACTS (default 10000) sets the number of raw contacts.
#include "BenchMain.h"
#include "BenchSupport.h"
#include "HostProcess.h"
#include "TestSupport.h"

#include <zuza/content/AddressBook.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentValues.h>
#include <zuza/system/PhoneRoot.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using tervane_bench::seconds;
using tervane_bench::peakKilobytes;
using tervane_bench::Clock;
using zuza::base::String;
using zuza::content::ContentValues;
using zuza::content::Data;
using zuza::net::Uri;

constexpr long kIdsPerRequest = 500;
constexpr size_t kPhotoBytes = 50 * 1024;
const char* const kPhotoFolder = "/data/data/com.android.providers.contacts/files/photos";

long contactCount()
{
    const char* text = std::getenv("ORBILO_BENCH_CONTACTS");
    const long count = text ? std::atol(text) : 0;
    return count > 0 ? count : 10000;
}

ContentValues dataRow(long rawContactId, const String& mimetype, const String& column, const std::string& value)
{
    ContentValues values;
    values.addValue(Data::RAW_CONTACT_ID(), static_cast<int64_t>(rawContactId));
    values.addValue(Data::MIMETYPE(), mimetype);
    values.addValue(column, String(value));
    return values;
}

// Raw contacts 1..count with eight data rows each; every tenth has a display
// photo instead of its web site.
bool fillAddressBook(const std::string& root, long count)
{
    std::string error;
    if (!zuza::system::PhoneRoot::open(root, error))
        return false;
    zuza::core::ContentResolver resolver;
    const Uri rawContacts = Uri::parse("content://com.android.contacts/raw_contacts");
    const Uri dataUri = Uri::parse("content://com.android.contacts/data");
    std::vector<ContentValues> contacts(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i) {
        if (i % 2) {
            contacts[i].addValue("account_name", String("bench@example.org"));
            contacts[i].addValue("account_type", String("com.google"));
        }
    }
    bool done = resolver.bulkInsert(rawContacts, contacts) == count;
    std::filesystem::create_directories(root + kPhotoFolder);
    const std::string picture(kPhotoBytes, '\x5a');
    const long perBatch = 1000;
    for (long first = 1; done && first <= count; first += perBatch) {
        std::vector<ContentValues> rows;
        for (long id = first; id < first + perBatch && id <= count; ++id) {
            const std::string n = std::to_string(id);
            rows.push_back(dataRow(id, Data::StructuredName::CONTENT_ITEM_TYPE(), Data::StructuredName::DISPLAY_NAME(),
                                   "Person " + n));
            rows.back().addValue(Data::StructuredName::GIVEN_NAME(), String("Person"));
            rows.back().addValue(Data::StructuredName::FAMILY_NAME(), String(n));
            rows.push_back(dataRow(id, Data::Phone::CONTENT_ITEM_TYPE(), Data::Phone::NUMBER(), "+1 555 01" + n));
            rows.push_back(dataRow(id, Data::Phone::CONTENT_ITEM_TYPE(), Data::Phone::NUMBER(), "+1 555 02" + n));
            rows.push_back(dataRow(id, Data::Email::CONTENT_ITEM_TYPE(), Data::Email::ADDRESS(), n + "@example.org"));
            rows.push_back(dataRow(id, Data::Email::CONTENT_ITEM_TYPE(), Data::Email::ADDRESS(), n + "@example.com"));
            rows.push_back(dataRow(id, Data::Organization::CONTENT_ITEM_TYPE(), Data::Organization::COMPANY(),
                                   "Company " + n));
            rows.push_back(dataRow(id, Data::Note::CONTENT_ITEM_TYPE(), Data::Note::NOTE(), "A note on " + n));
            if (id % 10 == 0) {
                rows.push_back(dataRow(id, Data::Photo::CONTENT_ITEM_TYPE(), Data::Photo::PHOTO_FILE_ID(), n));
                std::ofstream(root + kPhotoFolder + "/" + n, std::ios::binary) << picture;
            } else {
                rows.push_back(dataRow(id, Data::Website::CONTENT_ITEM_TYPE(), Data::Website::URL(),
                                       "https://example.org/" + n));
            }
        }
        done = resolver.bulkInsert(dataUri, rows) == static_cast<int>(rows.size());
    }
    zuza::system::PhoneRoot::close();
    return done;
}

std::string idList(long first, long last)
{
    std::string body = "<LongIDs xmlns=\"urn:pavex:ruv:webservices\">";
    for (long id = first; id <= last; ++id)
        body += "<MyIDLong><longValue>" + std::to_string(id) + "</longValue></MyIDLong>";
    return body + "</LongIDs>";
}

std::string inList(long first, long last)
{
    std::string text = "(";
    for (long id = first; id <= last; ++id)
        text += (id == first ? "" : ",") + std::to_string(id);
    return text + ")";
}

// Every column of every row, and every photo file, read; the number of raw
// contacts found.
long readDirectly(sqlite3* db, const std::string& root, long first, long last, size_t& touched)
{
    long found = 0;
    auto run = [&](const std::string& sql, int photoColumn) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                sqlite3_column_text(statement, column);
                touched += static_cast<size_t>(sqlite3_column_bytes(statement, column));
            }
            if (photoColumn < 0) {
                ++found;
            } else if (sqlite3_column_type(statement, photoColumn) != SQLITE_NULL) {
                std::ifstream photo(root + kPhotoFolder + "/" +
                                        std::to_string(sqlite3_column_int64(statement, photoColumn)),
                                    std::ios::binary);
                std::vector<char> buffer(10240);
                while (photo.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || photo.gcount() > 0)
                    touched += static_cast<size_t>(photo.gcount());
            }
        }
        sqlite3_finalize(statement);
    };
    const std::string ids = inList(first, last);
    run("SELECT * FROM raw_contacts WHERE _id IN " + ids, -1);
    run("SELECT mimetype, _id, raw_contact_id, is_primary, is_super_primary, data_version, data1, data2, data3, "
        "data4, data5, data6, data7, data8, data9, data10, data11, data12, data13, data14, data15 FROM data "
        "WHERE raw_contact_id IN " + ids,
        19);
    return found;
}

void BM_ContactsRead(benchmark::State& state)
{
    const long count = contactCount();
    tervane_test::HostProcess host;
    if (!fillAddressBook(host.phoneRoot(), count)) {
        state.SkipWithError("the address book could not be filled");
        return;
    }
    if (!host.start()) {
        state.SkipWithError("the host did not start");
        return;
    }
    const std::string database = host.phoneRoot() + "/data/databases/com.android.contacts/contacts2.db";
    double serviceSeconds = 0;
    double directSeconds = 0;
    size_t touched = 0;
    for (auto _ : state) {
        long received = 0;
        auto start = Clock::now();
        for (long first = 1; first <= count; first += kIdsPerRequest) {
            const long last = std::min(count, first + kIdsPerRequest - 1);
            tervane_test::RawClient client(host.socketName());
            const std::string body = idList(first, last);
            client.send("POST /ContactsService/getRawContacts?bIncludingMetadata=true HTTP/1.1\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\n\r\n" + body);
            const auto reply = client.readReply();
            if (!reply || reply->status != 200)
                break;
            for (size_t at = reply->body.find("<PSRawContact>"); at != std::string::npos;
                 at = reply->body.find("<PSRawContact>", at + 1))
                ++received;
        }
        const double iterationSeconds = seconds(start);
        serviceSeconds += iterationSeconds;

        sqlite3* db = nullptr;
        long found = 0;
        start = Clock::now();
        if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            for (long first = 1; first <= count; first += kIdsPerRequest)
                found += readDirectly(db, host.phoneRoot(), first, std::min(count, first + kIdsPerRequest - 1),
                                      touched);
        }
        sqlite3_close_v2(db);
        directSeconds += seconds(start);
        if (received != count || found != count) {
            state.SkipWithError("not every raw contact came back");
            break;
        }
        state.SetIterationTime(iterationSeconds);
    }
    const double contacts = double(count) * double(state.iterations());
    if (serviceSeconds > 0 && directSeconds > 0) {
        state.counters["contacts_per_s"] = contacts / serviceSeconds;
        state.counters["direct_contacts_per_s"] = contacts / directSeconds;
        state.counters["ratio"] = directSeconds / serviceSeconds;
    }
    state.counters["host_peak_kB"] = double(peakKilobytes(host.pid()));
    state.counters["contacts"] = double(count);
    benchmark::DoNotOptimize(touched);
}

BENCHMARK(BM_ContactsRead)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

ORBILO_BENCHMARK_MAIN();
