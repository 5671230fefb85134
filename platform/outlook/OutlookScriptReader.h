#pragma once
// Reads a script text the way the stand-in Outlook accepts it: exact
// words, string literals with \" and \\ as the only escapes (line breaks
// may stand in them), integers, property names, date texts and raw data.
// Every read either takes what it names and moves on, or leaves the
// position unchanged and answers false.
#include <QByteArray>
#include <QString>

#include <optional>

class OutlookScriptReader
{
public:
    explicit OutlookScriptReader(const QString& text) : m_text(text) {}

    bool atEnd() const { return m_pos == m_text.size(); }
    qsizetype position() const { return m_pos; }
    void reset(qsizetype position) { m_pos = position; }
    QString rest() const { return m_text.mid(m_pos); }

    bool word(QLatin1StringView expected);
    bool word(const QString& expected);
    bool stringLiteral(QString* value);
    bool integer(qint64* value);
    // The longest of the 42 property names at the position: its index.
    bool property(int* index);
    // The named property, exactly.
    bool property(int index);
    // "date \"yyyy-MM-dd HH:mm:ss\"" in local time: ms since 1970.
    bool date(qint64* msecs);
    // «data imgr<hex>»
    bool rawData(QByteArray* bytes);

private:
    const QString m_text;
    qsizetype m_pos = 0;
};

// The property names of the script vocabulary, 0 to 41.
QString OutlookPropertyName(int index);
inline constexpr int OutlookPropertyCount = 42;
