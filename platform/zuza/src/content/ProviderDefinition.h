#pragma once
// How one content provider maps URIs onto the tables of its SQLite
// database. Contacts, calendars and other providers add a provider of their own.
#include <cstdint>
#include <string>
#include <vector>

namespace zuza::content::detail {

struct FixedValue {
    const char* column;
    int64_t value;
};

struct ProviderRoute {
    // Path segments after the authority: "*" any word (it names the
    // database: "external", "internal"), "#" a row number.
    std::vector<std::string> pattern;
    std::string readTable;   // what queries read (a table or a view)
    std::string writeTable;  // what inserts, updates and deletes change
    // The tables and views a query of this route may read (the authorizer's
    // list; a view's own tables included).
    std::vector<std::string> readableTables;
    // One column per "#" of the pattern, in order: the row filter.
    std::vector<std::string> numberColumns;
    // Values every row of the route has: filters of every statement, and
    // set on insert.
    std::vector<FixedValue> fixedValues;
};

struct ProviderDefinition {
    std::string authority;
    // Statements that create the schema when it is missing.
    std::vector<std::string> schema;
    std::vector<ProviderRoute> routes;
    // The database of the routes without a "*" segment.
    std::string database{};
    // Statements run at the end of every write the resolver makes (an
    // insert, update or delete, or a batch of them), in its transaction:
    // the provider's own bookkeeping of what the write changed.
    std::vector<std::string> afterWrite{};
};

const ProviderDefinition& mediaProviderDefinition();
const ProviderDefinition& updaterProviderDefinition();
const ProviderDefinition& contactsProviderDefinition();
const ProviderDefinition& calendarProviderDefinition();
const ProviderDefinition& browserProviderDefinition();
const ProviderDefinition& callLogProviderDefinition();
const ProviderDefinition& smsProviderDefinition();

} // namespace zuza::content::detail
