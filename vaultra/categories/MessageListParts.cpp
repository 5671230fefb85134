#include "MessageListParts.h"

#include <cstring>

MessageListParts::MessageListParts(const QByteArray& reply) : m_reply(reply)
{
    m_cut = cut();
    if (!m_cut)
        m_items.clear();
}

bool MessageListParts::startsWith(qsizetype position, const char* text) const
{
    const qsizetype length = qsizetype(std::strlen(text));
    return position + length <= m_reply.size() && std::memcmp(m_reply.constData() + position, text, length) == 0;
}

qsizetype MessageListParts::skipSpace(qsizetype position) const
{
    while (position < m_reply.size()) {
        const char c = m_reply.at(position);
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            break;
        ++position;
    }
    return position;
}

qsizetype MessageListParts::pastMarkup(qsizetype position) const
{
    const char* close = nullptr;
    if (startsWith(position, "<!--"))
        close = "-->";
    else if (startsWith(position, "<![CDATA["))
        close = "]]>";
    else if (startsWith(position, "<?"))
        close = "?>";
    else
        return -1;
    const qsizetype end = m_reply.indexOf(close, position + 2);
    return end < 0 ? -1 : end + qsizetype(std::strlen(close));
}

qsizetype MessageListParts::pastTag(qsizetype position) const
{
    char quote = 0;
    for (qsizetype i = position + 1; i < m_reply.size(); ++i) {
        const char c = m_reply.at(i);
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        } else if (c == '<') {
            return -1;
        }
    }
    return -1;
}

qsizetype MessageListParts::pastElement(qsizetype position) const
{
    qsizetype depth = 0;
    qsizetype i = position;
    while (i < m_reply.size()) {
        if (m_reply.at(i) != '<') {
            i = m_reply.indexOf('<', i);
            if (i < 0)
                return -1;
            continue;
        }
        if (startsWith(i, "<!") || startsWith(i, "<?")) {
            i = pastMarkup(i); // a document type or declaration inside an element is not plain
            if (i < 0)
                return -1;
            continue;
        }
        const qsizetype end = pastTag(i);
        if (end < 0)
            return -1;
        if (m_reply.at(i + 1) == '/')
            --depth;
        else if (m_reply.at(end - 2) != '/')
            ++depth;
        if (depth == 0)
            return end;
        if (depth < 0)
            return -1;
        i = end;
    }
    return -1;
}

bool MessageListParts::cut()
{
    qsizetype i = startsWith(0, "\xEF\xBB\xBF") ? 3 : 0;
    // The prolog.
    for (;;) {
        i = skipSpace(i);
        if (i >= m_reply.size() || m_reply.at(i) != '<')
            return false;
        if (startsWith(i, "<?") || startsWith(i, "<!--")) {
            i = pastMarkup(i);
            if (i < 0)
                return false;
            continue;
        }
        if (startsWith(i, "<!") || startsWith(i, "</"))
            return false;
        break;
    }
    // The root's start tag.
    const qsizetype rootStart = i;
    const qsizetype rootEnd = pastTag(rootStart);
    if (rootEnd < 0)
        return false;
    qsizetype nameEnd = rootStart + 1;
    while (nameEnd < rootEnd - 1 && !std::strchr(" \t\r\n/>", m_reply.at(nameEnd)))
        ++nameEnd;
    const QByteArray rootName = m_reply.mid(rootStart + 1, nameEnd - rootStart - 1);
    if (rootName.isEmpty())
        return false;
    if (m_reply.at(rootEnd - 2) == '/') {
        // An empty list: the head alone is a whole document.
        m_head = m_reply.left(rootEnd);
        i = rootEnd;
    } else {
        m_head = m_reply.left(rootEnd);
        m_tail = "</" + rootName + ">";
        i = rootEnd;
        // The root's children, up to its end tag.
        for (;;) {
            i = m_reply.indexOf('<', i);
            if (i < 0)
                return false;
            if (startsWith(i, "</")) {
                const qsizetype end = pastTag(i);
                if (end < 0)
                    return false;
                const QByteArray name = m_reply.mid(i + 2, end - i - 3).trimmed();
                if (name != rootName)
                    return false;
                i = end;
                break;
            }
            if (startsWith(i, "<!--") || startsWith(i, "<![CDATA[") || startsWith(i, "<?")) {
                i = pastMarkup(i);
                if (i < 0)
                    return false;
                continue;
            }
            if (startsWith(i, "<!"))
                return false;
            const qsizetype end = pastElement(i);
            if (end < 0)
                return false;
            m_items.append({i, end});
            i = end;
        }
    }
    // Nothing but comments, processing instructions and white space after it.
    for (;;) {
        i = skipSpace(i);
        if (i >= m_reply.size())
            return true;
        if (!startsWith(i, "<?") && !startsWith(i, "<!--"))
            return false;
        i = pastMarkup(i);
        if (i < 0)
            return false;
    }
}

QByteArray MessageListParts::part(qsizetype first, qsizetype count) const
{
    if (!m_cut)
        return {};
    first = std::max<qsizetype>(0, first);
    count = std::min(count, m_items.size() - first);
    if (count <= 0) {
        // The root without children.
        return m_tail.isEmpty() ? m_head : m_head + m_tail;
    }
    const qsizetype begin = m_items.at(first).begin;
    const qsizetype end = m_items.at(first + count - 1).end;
    QByteArray document;
    document.reserve(m_head.size() + (end - begin) + m_tail.size());
    document.append(m_head).append(m_reply.constData() + begin, end - begin).append(m_tail);
    return document;
}
