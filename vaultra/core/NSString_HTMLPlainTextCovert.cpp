#include "NSString_HTMLPlainTextCovert.h"

#include <QStringList>
#include <iterator>
#include <utility>

namespace {

using Replacement = std::pair<const char16_t*, const char16_t*>;

// In this order: "&amp;lt;" becomes "<" (step 1 makes "&lt;" for step 8).
constexpr Replacement unescapeSteps[] = {
    {u"&amp;", u"&"}, {u"&quot;", u"\""}, {u"&#x27;", u"'"}, {u"&#x39;", u"'"},
    {u"&#x92;", u"'"}, {u"&#x96;", u"'"}, {u"&gt;", u">"},  {u"&lt;", u"<"},
};

// A quote becomes a backslash and a quote, not an entity: the phone's note
// bodies were written that way and are read back the same way.
constexpr Replacement escapeSteps[] = {
    {u"&", u"&amp;"}, {u"\\", u"\\\\"}, {u"\"", u"\\\""}, {u">", u"&gt;"}, {u"<", u"&lt;"},
};

QString& applySteps(QString& text, const Replacement* first, const Replacement* last)
{
    for (const Replacement* step = first; step != last; ++step)
        text.replace(QString::fromUtf16(step->first), QString::fromUtf16(step->second));
    return text;
}

const QString noteStyle = QStringLiteral(
    "word-wrap: break-word; -webkit-nbsp-mode: space; -webkit-line-break: after-white-space; "
    "color: rgb(0, 0, 0); font-size: 14px; font-family: \u5b8b\u4f53, sans-serif; ");

QString noteDocument(const QString& body)
{
    return QStringLiteral("<html><head></head><body style=\\\"") + noteStyle + QStringLiteral("\\\">") + body
           + QStringLiteral("</body></html>");
}

} // namespace

QString& xmlSimpleUnescape(QString& text)
{
    return applySteps(text, std::begin(unescapeSteps), std::end(unescapeSteps));
}

QString& xmlSimpleEscape(QString& text)
{
    return applySteps(text, std::begin(escapeSteps), std::end(escapeSteps));
}

QString htmlConvertToPainText(const QString& text)
{
    QString plain = text;
    const qsizetype length = text.size();
    qsizetype position = 0;
    // The tags are found in the given text and removed from the working
    // copy, every occurrence at once.
    while (position < length) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), position);
        if (open < 0)
            break;
        qsizetype close = text.indexOf(QLatin1Char('>'), open);
        if (close < 0)
            close = length;
        plain.remove(text.mid(open, close - open) + QLatin1Char('>'));
        position = close;
    }
    return plain.trimmed();
}

QString painTextConvertToHtml(const QString& text)
{
    if (text.isEmpty())
        return noteDocument(QStringLiteral("<div><br></div>"));
    QString escaped = text;
    xmlSimpleEscape(escaped);
    QString divs;
    for (const QString& line : escaped.split(QLatin1Char('\n'))) {
        if (!line.isEmpty())
            divs += QStringLiteral("<div>") + line + QStringLiteral("</div>");
    }
    return noteDocument(divs);
}
