#pragma once
// A whole-list reply of the phone cut at its items, so that a store can read
// and hand on its first items while the rest is still being read. Each part
// is a document of its own: the reply's prolog and root start tag (its
// namespace declarations included), a run of the root's child elements, the
// root's end tag. Reading the parts one by one gives the items reading the
// whole reply gives.
//
// Only the plain shape is cut: a prolog of a declaration, comments and
// processing instructions, one root element, nothing after it but comments,
// processing instructions and white space. Anything else (a document type,
// a stray end tag, an unclosed element) is not cut, and the caller reads the
// reply whole, as before.
#include <QByteArray>
#include <QList>

class MessageListParts
{
public:
    explicit MessageListParts(const QByteArray& reply);

    bool isCut() const { return m_cut; }
    // The root's child elements.
    qsizetype itemCount() const { return m_items.size(); }
    // The document of the items first .. first + count - 1 (clamped).
    QByteArray part(qsizetype first, qsizetype count) const;

private:
    struct Span
    {
        qsizetype begin;
        qsizetype end;
    };

    bool cut();
    // Past the markup at position (a comment, a character-data section or a
    // processing instruction) or -1 when it is not closed; position is at '<'.
    qsizetype pastMarkup(qsizetype position) const;
    // Past the '>' of the tag starting at position, quoted values skipped; -1
    // when it is not closed.
    qsizetype pastTag(qsizetype position) const;
    // Past the element starting at position; -1 when it is not closed.
    qsizetype pastElement(qsizetype position) const;
    bool startsWith(qsizetype position, const char* text) const;
    qsizetype skipSpace(qsizetype position) const;

    const QByteArray m_reply;
    QByteArray m_head;
    QByteArray m_tail;
    QList<Span> m_items;
    bool m_cut = false;
};
