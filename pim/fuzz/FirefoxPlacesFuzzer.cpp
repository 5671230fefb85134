// Rows of Firefox's places.sqlite as Firefox, another program or a damaged
// profile may hold them: Foxlet reads its folder's tree from them. The input
// is one row a line, fields split by "|":
//     b|id|type|parent|title|fk|lastModified     a moz_bookmarks row
//     p|id|url                                   a moz_places row
// (numbers that do not read are 0); the rows go into a fresh database of
// the columns Foxlet reads, values bound.
#include "BookmarkFuzzHome.h"
#include "PCIO_Sub_FF.h"

#include <QFile>
#include <QStringList>

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void insert(sqlite3* db, const char* sql, const QStringList& fields, const QList<bool>& numeric)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        std::abort();
    for (int i = 0; i < numeric.size(); ++i) {
        const QString field = fields.value(i + 1);
        if (numeric[i]) {
            sqlite3_bind_int64(statement, i + 1, field.toLongLong());
        } else {
            const QByteArray text = field.toUtf8();
            sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
    sqlite3_step(statement);
    sqlite3_finalize(statement);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const BookmarkFuzzHome home;
    const QString path = home.path(QStringLiteral("places.sqlite"));
    QFile::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK
        || !exec(db, "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR)")
        || !exec(db, "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL, "
                     "parent INTEGER, position INTEGER, title LONGVARCHAR, lastModified INTEGER)")
        || !exec(db, "BEGIN"))
        std::abort();
    const QStringList lines = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split(u'\n');
    for (const QString& line : lines) {
        const QStringList fields = line.split(u'|');
        if (fields.first() == u"b")
            insert(db, "INSERT OR REPLACE INTO moz_bookmarks (id, type, parent, title, fk, lastModified) "
                       "VALUES (?, ?, ?, ?, ?, ?)",
                   fields, {true, true, true, false, true, true});
        else if (fields.first() == u"p")
            insert(db, "INSERT OR REPLACE INTO moz_places (id, url) VALUES (?, ?)", fields, {true, false});
    }
    if (!exec(db, "COMMIT"))
        std::abort();
    sqlite3_close(db);

    PCIO_Sub_FF firefox(nullptr);
    if (firefox.initDatabase(path))
        firefox.f_GetEditList();
    return 0;
}
