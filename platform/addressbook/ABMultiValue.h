#pragma once
// A labelled list of values of one property (phones, e-mails, addresses,
// web addresses, instant messages, other dates), in order, and the one the
// person prefers (a vCard's PREF) when there is one.
#include <QList>
#include <QString>
#include <QVariant>

class ABMultiValue
{
public:
    struct Entry
    {
        QString label;
        QVariant value;
        bool operator==(const Entry&) const = default;
    };

    qsizetype count() const { return m_entries.size(); }
    QString labelAtIndex(qsizetype index) const { return m_entries.value(index).label; }
    QVariant valueAtIndex(qsizetype index) const { return m_entries.value(index).value; }
    void addValue(const QVariant& value, const QString& label) { m_entries.append({label, value}); }
    QList<Entry> entries() const { return m_entries; }
    // -1 when no value is preferred.
    qsizetype primaryIndex() const { return m_primary; }
    void setPrimaryIndex(qsizetype index) { m_primary = index >= 0 && index < m_entries.size() ? index : -1; }

    bool operator==(const ABMultiValue&) const = default;

private:
    QList<Entry> m_entries;
    qsizetype m_primary = -1;
};
