#include "VLDatabase.h"
#include "VLPredicate.h"
#include "VLResultSet.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Names of the rows of a small table that a condition selects.
QStringList select(VLDatabase& db, const VLPredicate& predicate, bool* accepted = nullptr)
{
    const VLPredicate::ColumnMap columns = [](const QString& key) -> std::optional<VLPredicate::Column> {
        if (key == u"name" || key == u"tag")
            return VLPredicate::Column{QStringLiteral("\"%1\"").arg(key), {}};
        if (key == u"upper") // compares upper-cased values with a lower-cased column
            return VLPredicate::Column{QStringLiteral("lower(tag)"), [](const QVariant& v) { return QVariant(v.toString().toLower()); }};
        return std::nullopt;
    };
    QString sql = QStringLiteral("SELECT name FROM t WHERE ");
    QVariantList arguments;
    const bool ok = predicate.toSQL(columns, sql, arguments);
    if (accepted)
        *accepted = ok;
    QStringList names;
    if (!ok)
        return names;
    auto rows = db.executeQuery(sql + QStringLiteral(" ORDER BY name"), arguments);
    while (rows && rows->next())
        names.append(rows->stringForColumnIndex(0));
    return names;
}

TEST(vaultraPredicate, conditionsSelectTheRowsTheySay)
{
    QTemporaryDir dir;
    VLDatabase db;
    ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("p.db3"))));
    ASSERT_TRUE(db.executeStatements(QStringLiteral(
        "CREATE TABLE t (name TEXT, tag TEXT);"
        "INSERT INTO t VALUES ('a', 'root<flag=1>'), ('b', 'root'), ('c', NULL), ('d', 'x?y'), ('e', 'x[1]'), ('f', 'xzy');")));

    using P = VLPredicate;
    struct Case
    {
        const char* what;
        VLPredicate predicate;
        QStringList names;
    };
    const Case cases[] = {
        {"always", P(), {"a", "b", "c", "d", "e", "f"}},
        {"equal", P::equal("tag", "root"), {"b"}},
        {"equal nil", P::equal("tag", QVariant()), {"c"}},
        {"like suffix", P::like("tag", "*<flag=1>"), {"a"}},
        // NULL tags are not marked, so NOT of the mark shows them.
        {"not like", !P::like("tag", "*<flag=1>"), {"b", "c", "d", "e", "f"}},
        {"not equal", !P::equal("tag", "root"), {"a", "c", "d", "e", "f"}},
        {"question mark is literal", P::like("tag", "x?y"), {"d"}},
        {"bracket is literal", P::like("tag", "x[1]"), {"e"}},
        {"star", P::like("tag", "x*y"), {"d", "f"}},
        {"in", P::in("name", {"a", "f", QVariant(), "zz"}), {"a", "f"}},
        {"in nothing", P::in("name", {}), {}},
        {"and or", (P::equal("name", "a") || P::equal("name", "b")) && P::equal("tag", "root"), {"b"}},
        {"mapped value", P::equal("upper", "ROOT"), {"b"}},
        {"hostile value", P::equal("name", "a' OR '1'='1"), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(select(db, c.predicate), c.names) << c.what;

    bool accepted = true;
    EXPECT_TRUE(select(db, P::equal("name; DROP TABLE t", 1) || P(), &accepted).isEmpty());
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(db.tableExists(QStringLiteral("t")));
}

} // namespace
