#include "VLPredicate.h"

VLPredicate VLPredicate::equal(QString key, QVariant value)
{
    VLPredicate p;
    p.m_kind = Kind::Equal;
    p.m_key = std::move(key);
    p.m_value = std::move(value);
    return p;
}

VLPredicate VLPredicate::like(QString key, QString pattern)
{
    VLPredicate p;
    p.m_kind = Kind::Like;
    p.m_key = std::move(key);
    p.m_value = std::move(pattern);
    return p;
}

VLPredicate VLPredicate::in(QString key, QVariantList values)
{
    VLPredicate p;
    p.m_kind = Kind::In;
    p.m_key = std::move(key);
    p.m_values = std::move(values);
    return p;
}

VLPredicate VLPredicate::andOf(QList<VLPredicate> terms)
{
    VLPredicate p;
    p.m_kind = Kind::And;
    p.m_terms = std::move(terms);
    return p;
}

VLPredicate VLPredicate::orOf(QList<VLPredicate> terms)
{
    VLPredicate p;
    p.m_kind = Kind::Or;
    p.m_terms = std::move(terms);
    return p;
}

VLPredicate VLPredicate::notOf(VLPredicate term)
{
    VLPredicate p;
    p.m_kind = Kind::Not;
    p.m_terms = {std::move(term)};
    return p;
}

QString VLPredicate::globPattern(const QString& likePattern)
{
    QString glob;
    glob.reserve(likePattern.size() + 4);
    for (const QChar c : likePattern) {
        if (c == u'?')
            glob += QStringLiteral("[?]");
        else if (c == u'[')
            glob += QStringLiteral("[[]");
        else
            glob += c;
    }
    return glob;
}

bool VLPredicate::toSQL(const ColumnMap& columns, QString& sql, QVariantList& arguments) const
{
    const auto column = [&]() -> std::optional<Column> { return columns ? columns(m_key) : std::nullopt; };
    const auto mapped = [](const Column& c, const QVariant& v) { return c.mapValue ? c.mapValue(v) : v; };
    switch (m_kind) {
    case Kind::True:
        sql += QStringLiteral("1");
        return true;
    case Kind::Equal: {
        const auto c = column();
        if (!c)
            return false;
        const QVariant value = mapped(*c, m_value);
        if (!value.isValid() || value.isNull()) {
            sql += c->expression + QStringLiteral(" IS NULL");
            return true;
        }
        // "=" keeps the column's index usable; NULL columns are made false
        // rather than unknown so that NOT of the test holds for them.
        sql += QStringLiteral("(%1 IS NOT NULL AND %1 = ?)").arg(c->expression);
        arguments.append(value);
        return true;
    }
    case Kind::Like: {
        const auto c = column();
        if (!c)
            return false;
        sql += QStringLiteral("(%1 IS NOT NULL AND %1 GLOB ?)").arg(c->expression);
        arguments.append(globPattern(mapped(*c, m_value).toString()));
        return true;
    }
    case Kind::In: {
        const auto c = column();
        if (!c)
            return false;
        QStringList marks;
        for (const QVariant& value : m_values) {
            const QVariant bound = mapped(*c, value);
            if (!bound.isValid() || bound.isNull())
                continue;
            marks.append(QStringLiteral("?"));
            arguments.append(bound);
        }
        if (marks.isEmpty()) {
            sql += QStringLiteral("0");
            return true;
        }
        sql += QStringLiteral("(%1 IS NOT NULL AND %1 IN (%2))").arg(c->expression, marks.join(u','));
        return true;
    }
    case Kind::And:
    case Kind::Or: {
        if (m_terms.isEmpty()) {
            sql += m_kind == Kind::And ? QStringLiteral("1") : QStringLiteral("0");
            return true;
        }
        const QString joiner = m_kind == Kind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
        sql += u'(';
        for (qsizetype i = 0; i < m_terms.size(); ++i) {
            if (i)
                sql += joiner;
            if (!m_terms[i].toSQL(columns, sql, arguments))
                return false;
        }
        sql += u')';
        return true;
    }
    case Kind::Not:
        sql += QStringLiteral("NOT (");
        if (!m_terms.value(0).toSQL(columns, sql, arguments))
            return false;
        sql += u')';
        return true;
    }
    return false;
}
