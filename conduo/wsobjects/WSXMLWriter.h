#pragma once
// The phone's form of a written document (see WSXMLDocument.h), one piece at
// a time: the writer of element trees and the writer of objects, which makes
// the same bytes without building a tree, both go through it.
#include <QByteArray>
#include <QStringView>

struct WSXMLAttribute;

class WSXMLWriter
{
public:
    explicit WSXMLWriter(QByteArray& out) : m_out(out) {}

    // The 38-byte declaration.
    void declaration();
    // '<', the name, on the root the two namespace declarations, the
    // attributes in byte order of their written names with the type attribute
    // last, '>'. Answers where the element's content starts.
    qsizetype startElement(QStringView name, bool root, const WSXMLAttribute* attributes, qsizetype count);
    // Escaped; control characters XML 1.0 cannot carry are dropped.
    void text(QStringView text);
    // Content written since contentStart is taken back: a text that replaces
    // the children and text so far.
    void dropContent(qsizetype contentStart) { m_out.truncate(contentStart); }
    // The end tag, or, when nothing was written since contentStart, the start
    // tag turned into an empty-element tag.
    void endElement(QStringView name, qsizetype contentStart);

private:
    QByteArray& m_out;
};
