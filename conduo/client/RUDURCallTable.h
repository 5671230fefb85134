#pragma once
// The table of every client call of the on-phone services: one row per
// function, as its service header declares it (RUDURCall.h).
#include <span>

enum class RUDURVerb : unsigned char { GET, POST };
enum class RUDURBodyKind : unsigned char { None, XML, Raw };
enum class RUDURResultKind : unsigned char { Bool, Text, Data, Object };

struct RUDURCallRow
{
    // "RUDURAccountsServiceGetAllAccounts".
    const char* function;
    RUDURVerb verb;
    // "AccountsService/getAllAccounts", no leading "/".
    const char* path;
    // The query format; "" for none.
    const char* query;
    // The headers the inputs after the query's fill, in order; null after the last.
    const char* headers[2];
    RUDURBodyKind body;
    // The root element of an XML body; null for the other kinds.
    const char* bodyRoot;
    // The body's content type; null without a body.
    const char* contentType;
    // The class a caller passes as the XML body ("WSObject": any).
    const char* bodyClass;
    RUDURResultKind result;
    // The class of an object result; null for the other kinds.
    const char* resultClass;
};

// Every row, service by service in the order of their headers.
std::span<const RUDURCallRow> RUDURCallTable();
