// Writing raw contacts through tervane-host: 1,000 contacts in one
// "addRawContacts" request, and 1,000 in ten "addRawContactsAsync" batches
// of 100 under one transaction (timed until the transaction has ended), each
// contact with a name, two phone numbers and an e-mail address. Beside them
// the same rows inserted straight into the same SQLite database in this
// process, one transaction per contact as the service writes them
// (contacts/s; "ratio" = service / direct).
//
// ORBILO_BENCH_CONTACTS (default 1000) sets the number of raw contacts.
#include "BenchMain.h"
#include "BenchSupport.h"
#include "HostProcess.h"
#include "TestSupport.h"

#include <zuza/system/PhoneRoot.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using tervane_bench::Clock;
using tervane_bench::seconds;

constexpr long kBatches = 10;

std::string contacts(const std::string& prefix, long first, long last)
{
    std::string body = "<rawContacts xmlns=\"urn:pavex:ruv:webservices\">";
    for (long i = first; i < last; ++i) {
        const std::string n = prefix + std::to_string(i);
        body += "<PSRawContact><metadata><sAccountName>bench@example.org</sAccountName><sAccountType>com.google"
                "</sAccountType></metadata><emails><PSEmail><sEmailAddr>" + n + "@example.org</sEmailAddr></PSEmail>"
                "</emails><phones><PSPhone><sNumber>+1 555 01" + n + "</sNumber></PSPhone><PSPhone><sNumber>"
                "+1 555 02" + n + "</sNumber></PSPhone></phones><structuredName><sDisplayName>Person " + n +
                "</sDisplayName></structuredName></PSRawContact>";
    }
    return body + "</rawContacts>";
}

// The final reply of a request, after its interim heads.
std::optional<tervane_test::HttpReply> post(const std::string& socket, const std::string& target,
                                            const std::string& body)
{
    tervane_test::RawClient client(socket);
    client.send("POST /ContactsService/" + target + " HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\n\r\n" + body);
    for (;;) {
        auto reply = client.readReply();
        if (!reply || reply->status >= 200)
            return reply;
    }
}

// The same rows straight into SQLite, one transaction per contact.
bool insertDirectly(const std::string& database, const std::string& prefix, long count)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(database.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 10000);
    sqlite3_stmt* contact = nullptr;
    sqlite3_stmt* row = nullptr;
    bool done = sqlite3_prepare_v2(db, "INSERT INTO raw_contacts (aggregation_mode, account_name, account_type) "
                                       "VALUES (0, 'bench@example.org', 'com.google')",
                                   -1, &contact, nullptr) == SQLITE_OK &&
                sqlite3_prepare_v2(db, "INSERT INTO data (raw_contact_id, mimetype, data1) VALUES (?, ?, ?)", -1,
                                   &row, nullptr) == SQLITE_OK;
    for (long i = 0; done && i < count; ++i) {
        const std::string n = prefix + std::to_string(i);
        done = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
               sqlite3_step(contact) == SQLITE_DONE;
        sqlite3_reset(contact);
        const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
        const std::pair<const char*, std::string> rows[] = {
            {"vnd.android.cursor.item/email_v2", n + "@example.org"},
            {"vnd.android.cursor.item/phone_v2", "+1 555 01" + n},
            {"vnd.android.cursor.item/phone_v2", "+1 555 02" + n},
            {"vnd.android.cursor.item/name", "Person " + n},
        };
        for (const auto& [mimetype, value] : rows) {
            sqlite3_bind_int64(row, 1, id);
            sqlite3_bind_text(row, 2, mimetype, -1, SQLITE_STATIC);
            sqlite3_bind_text(row, 3, value.c_str(), -1, SQLITE_TRANSIENT);
            done = done && sqlite3_step(row) == SQLITE_DONE;
            sqlite3_reset(row);
        }
        done = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && done;
    }
    sqlite3_finalize(contact);
    sqlite3_finalize(row);
    sqlite3_close(db);
    return done;
}

void BM_ContactsWrite(benchmark::State& state)
{
    const long count = tervane_bench::sizeFrom("ORBILO_BENCH_CONTACTS", 1000);
    tervane_test::HostProcess host;
    if (!host.start()) {
        state.SkipWithError("the host did not start");
        return;
    }
    const std::string database = host.phoneRoot() + "/data/databases/com.android.contacts/contacts2.db";
    double syncSeconds = 0;
    double asyncSeconds = 0;
    double directSeconds = 0;
    long round = 0;
    for (auto _ : state) {
        const std::string prefix = "r" + std::to_string(round++) + "-";
        const std::string body = contacts(prefix + "s", 0, count);
        auto start = Clock::now();
        const auto added = post(host.socketName(), "addRawContacts?x=1", body);
        const double iterationSeconds = seconds(start);
        syncSeconds += iterationSeconds;
        if (!added || added->status != 200) {
            state.SkipWithError("addRawContacts failed");
            break;
        }

        const std::string uuid = "bench-" + prefix;
        const long perBatch = (count + kBatches - 1) / kBatches;
        std::vector<std::string> batches;
        for (long first = 0; first < count; first += perBatch)
            batches.push_back(contacts(prefix + "a", first, std::min(count, first + perBatch)));
        start = Clock::now();
        bool queued = true;
        for (size_t i = 0; queued && i < batches.size(); ++i) {
            const auto reply = post(host.socketName(),
                                    "addRawContactsAsync?transactionUUID=" + uuid +
                                        "&lastBatch=" + (i + 1 == batches.size() ? "true" : "false"),
                                    batches[i]);
            queued = reply && reply->status == 200;
        }
        for (bool open = queued; open;) {
            const auto reply = post(host.socketName(), "getUUIDOfCurrentAsyncTransaction", "");
            open = reply && reply->body == uuid;
            if (open)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        asyncSeconds += seconds(start);
        if (!queued) {
            state.SkipWithError("addRawContactsAsync failed");
            break;
        }

        start = Clock::now();
        const bool direct = insertDirectly(database, prefix + "d", count);
        directSeconds += seconds(start);
        if (!direct) {
            state.SkipWithError("the direct inserts failed");
            break;
        }
        state.SetIterationTime(iterationSeconds);
    }
    const double written = double(count) * double(state.iterations());
    if (syncSeconds > 0 && asyncSeconds > 0 && directSeconds > 0) {
        state.counters["sync_contacts_per_s"] = written / syncSeconds;
        state.counters["async_contacts_per_s"] = written / asyncSeconds;
        state.counters["direct_contacts_per_s"] = written / directSeconds;
        state.counters["sync_ratio"] = directSeconds / syncSeconds;
        state.counters["async_ratio"] = directSeconds / asyncSeconds;
    }
    state.counters["contacts"] = double(count);
}

BENCHMARK(BM_ContactsWrite)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

ORBILO_BENCHMARK_MAIN();
