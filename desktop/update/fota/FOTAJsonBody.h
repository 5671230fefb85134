#pragma once
// The request bodies of check-in and reports: members in the order given,
// one per line, names and values as JSON strings escaped per RFC 8259; an
// absent (null) value is the string "(null)". An object member opens with
// its name and "{" and closes with "}".
#include <QByteArray>
#include <QList>
#include <QString>

class FOTAJsonBody
{
public:
    FOTAJsonBody();

    FOTAJsonBody& member(const QString& name, const QString& value);
    FOTAJsonBody& beginObject(const QString& name);
    FOTAJsonBody& endObject();
    // The text: "{\n" ... "}" (no final line end).
    QByteArray text() const;

    static QByteArray quoted(const QString& text);

private:
    void append(const QByteArray& line);

    QByteArray m_text;
    // Whether the open object (or the top level) has a member yet: commas go
    // before every member but the first.
    QList<bool> m_hasMember;
};
