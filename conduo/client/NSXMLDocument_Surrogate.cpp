#include "NSXMLDocument_Surrogate.h"

#include "DCError.h"
#include "WSXMLDocument.h"
#include "WSXMLElement.h"

#include <QString>

namespace {

// "&#" + 5 digits + ";" twice.
constexpr qsizetype pairLength = 16;

// The five digits at position, or -1 when they are not all digits.
int fiveDigits(const QString& text, qsizetype position)
{
    int value = 0;
    for (qsizetype i = position; i < position + 5; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

QString repairSurrogateReferences(const QString& text, bool* changed)
{
    if (changed)
        *changed = false;
    QString repaired;
    qsizetype copied = 0;
    qsizetype at = text.indexOf(QLatin1StringView("&#5"));
    while (at >= 0) {
        qsizetype next = at + 3;
        if (at + pairLength <= text.size() && text.at(at + 7) == u';' && text.at(at + 8) == u'&'
            && text.at(at + 9) == u'#' && text.at(at + 15) == u';') {
            const int high = fiveDigits(text, at + 2);
            const int low = fiveDigits(text, at + 10);
            if (high >= 0xD800 && high <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
                repaired.append(QStringView(text).mid(copied, at - copied));
                repaired.append(QChar(char16_t(high)));
                repaired.append(QChar(char16_t(low)));
                copied = at + pairLength;
                next = copied;
                if (changed)
                    *changed = true;
            }
        }
        at = text.indexOf(QLatin1StringView("&#5"), next);
    }
    if (copied == 0)
        return text;
    repaired.append(QStringView(text).mid(copied));
    return repaired;
}

std::unique_ptr<WSXMLElement> documentWithSurrogateData(const QByteArray& data, OBLError* error)
{
    clearError(error);
    OBLError first;
    std::unique_ptr<WSXMLElement> root = WSXMLDocument::rootElementWithData(data, &first);
    if (root)
        return root;
    bool changed = false;
    const QString repaired = repairSurrogateReferences(QString::fromUtf8(data), &changed);
    if (!changed) {
        setError(error, first);
        return nullptr;
    }
    return WSXMLDocument::rootElementWithData(repaired.toUtf8(), error);
}
