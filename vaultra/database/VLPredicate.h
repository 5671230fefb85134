#pragma once
// A small query condition: key == value, key LIKE pattern ("*" any run of
// characters), key IN values, and AND, OR, NOT of conditions. It becomes SQL
// with every value bound, never pasted. Keys pass through the caller's
// column map, which also refuses keys that are no columns and may rewrite a
// value (a store that compares a normalised key in place of a column does so
// there). Each condition is two-valued: a NULL column does not equal a value,
// matches no pattern and is in no list, so NOT of it holds.
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

class VLPredicate
{
public:
    // The condition that always holds.
    VLPredicate() = default;

    static VLPredicate equal(QString key, QVariant value);
    static VLPredicate like(QString key, QString pattern);
    static VLPredicate in(QString key, QVariantList values);
    static VLPredicate andOf(QList<VLPredicate> terms);
    static VLPredicate orOf(QList<VLPredicate> terms);
    static VLPredicate notOf(VLPredicate term);

    bool isTrue() const { return m_kind == Kind::True; }

    // The column a key names (quoted as SQL wants it) and the value to bind
    // in place of the given one; nullopt for a key that names no column.
    struct Column
    {
        QString expression;
        std::function<QVariant(const QVariant&)> mapValue; // may be empty
    };
    using ColumnMap = std::function<std::optional<Column>(const QString& key)>;

    // Appends the condition's SQL and its bound values. NO for a key the map
    // refuses.
    bool toSQL(const ColumnMap& columns, QString& sql, QVariantList& arguments) const;

    // GLOB's pattern of a LIKE pattern: "*" stays the wildcard, GLOB's other
    // special characters ("?", "[") match themselves.
    static QString globPattern(const QString& likePattern);

private:
    enum class Kind { True, Equal, Like, In, And, Or, Not };
    Kind m_kind = Kind::True;
    QString m_key;
    QVariant m_value;
    QVariantList m_values;
    QList<VLPredicate> m_terms;
};

inline VLPredicate operator&&(VLPredicate a, VLPredicate b)
{
    return VLPredicate::andOf({std::move(a), std::move(b)});
}
inline VLPredicate operator||(VLPredicate a, VLPredicate b)
{
    return VLPredicate::orOf({std::move(a), std::move(b)});
}
inline VLPredicate operator!(VLPredicate a)
{
    return VLPredicate::notOf(std::move(a));
}

// One ordering key of a fetch.
struct VLSortDescriptor
{
    QString key;
    bool ascending = true;
};
