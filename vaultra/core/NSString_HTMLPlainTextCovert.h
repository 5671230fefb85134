#pragma once
// The minimal XML escape and unescape of PIM texts and the conversion of
// HTML note bodies to plain text and back. Replacements are literal and run
// one after the other, each seeing the result of the ones before; the
// quirks (a backslash before a quote instead of an entity, "&amp;lt;"
// unescaped twice) are kept because stored backups and the phone rely on them.
#include <QString>

// In place; returns the same text.
QString& xmlSimpleUnescape(QString& text);
QString& xmlSimpleEscape(QString& text);

// Every tag text found by a walk through the text removed wherever it
// occurs, then white space and line ends trimmed. Entities stay as they are.
QString htmlConvertToPainText(const QString& text);
// One <div> per non-empty line of the escaped text inside the note
// document; the empty text gives the empty-note document.
QString painTextConvertToHtml(const QString& text);
