#include "FOTADownloadReply.h"

#include "FOTACheckinReply.h"

#include <QStringList>

#include <algorithm>
#include <cctype>
#include <limits>

namespace {

constexpr qint64 noSize = -1;

struct PromptSize
{
    // The number as written, without its ","s.
    QString number;
    qint64 factor = 1;
};

std::optional<PromptSize> promptSizeParts(const QString& promptSize)
{
    const QStringList parts = promptSize.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    PromptSize size;
    size.number = QString(parts.first()).remove(QLatin1Char(','));
    if (parts.size() > 1) {
        const QString unit = parts.at(1).toUpper();
        if (unit == QStringLiteral("KB"))
            size.factor = 1024;
        else if (unit == QStringLiteral("MB"))
            size.factor = 1048576;
        else if (unit == QStringLiteral("GB"))
            size.factor = 1073741824;
    }
    return size;
}

// The number as digits and the count of them after the point ("1234.5" →
// 12345 and 1); nothing for any other form of number, or one too long to
// be a size.
std::optional<std::pair<qint64, int>> decimalDigits(const QString& number)
{
    qint64 digits = 0;
    int decimals = -1;
    int count = 0;
    for (const QChar c : number) {
        if (c == QLatin1Char('.') && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9') || ++count > 18)
            return std::nullopt;
        digits = digits * 10 + (c.unicode() - '0');
        if (decimals >= 0)
            ++decimals;
    }
    if (count == 0)
        return std::nullopt;
    return std::pair(digits, std::max(decimals, 0));
}

qint64 clampedSize(__int128 bytes)
{
    if (bytes < 0)
        return 0;
    return bytes > std::numeric_limits<qint64>::max() ? std::numeric_limits<qint64>::max() : qint64(bytes);
}

__int128 powerOfTen(int exponent)
{
    __int128 value = 1;
    while (exponent-- > 0)
        value *= 10;
    return value;
}

// One step of the last shown digit either side: -1 for the smallest whole
// size above (number - step), +1 for the largest below (number + step).
qint64 promptSizeBound(const QString& promptSize, int side)
{
    const qint64 bytes = FOTADownloadReply::promptSizeBytes(promptSize);
    if (bytes < 0)
        return noSize;
    const std::optional<PromptSize> parts = promptSizeParts(promptSize);
    const auto digits = parts ? decimalDigits(parts->number) : std::nullopt;
    // A number in another form states no precision: it is taken as exact.
    if (!digits)
        return bytes;
    const __int128 scale = powerOfTen(digits->second);
    const __int128 scaled = (__int128(digits->first) + side) * parts->factor;
    if (side < 0) {
        // floor(scaled / scale) + 1, for a scaled value that may be negative.
        const __int128 floor = scaled >= 0 ? scaled / scale : -((-scaled + scale - 1) / scale);
        return std::max<qint64>(clampedSize(floor + 1), 0);
    }
    return clampedSize((scaled + scale - 1) / scale - 1);
}

QByteArray hexDigest(const QVariant& value, int length, bool* malformed)
{
    const QByteArray text = value.toString().trimmed().toLatin1();
    for (const char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            *malformed = true;
            return {};
        }
    }
    if (text.size() != 2 * length) {
        *malformed = true;
        return {};
    }
    return QByteArray::fromHex(text);
}

} // namespace

bool FOTADownloadReply::Offer::fits(qint64 size) const
{
    return size > 0 && (!statesSize() || (size >= smallest && size <= largest));
}

std::optional<FOTADownloadReply::Offer> FOTADownloadReply::offerOf(const QVariantMap& intent, QString* why)
{
    Offer offer;
    const QVariant promptSize = FOTACheckinReply::extraValue(intent, QStringLiteral("promptSize"));
    if (promptSize.isValid()) {
        const QString text = promptSize.toString();
        offer.smallest = promptSizeFloor(text);
        offer.largest = promptSizeCeiling(text);
    }
    const struct
    {
        const char* name;
        QCryptographicHash::Algorithm algorithm;
    } digests[] = {{"pkgSha256", QCryptographicHash::Sha256}, {"pkgMd5", QCryptographicHash::Md5}};
    for (const auto& kind : digests) {
        const QVariant value = intent.value(QString::fromLatin1(kind.name));
        if (!value.isValid() || value.isNull())
            continue;
        bool malformed = false;
        offer.digest = hexDigest(value, QCryptographicHash::hashLength(kind.algorithm), &malformed);
        offer.algorithm = kind.algorithm;
        if (malformed) {
            if (why)
                *why = QStringLiteral("the offer's %1 is no digest").arg(QString::fromLatin1(kind.name));
            return std::nullopt;
        }
        break;
    }
    return offer;
}

qint64 FOTADownloadReply::promptSizeBytes(const QString& promptSize)
{
    const std::optional<PromptSize> parts = promptSizeParts(promptSize);
    if (!parts)
        return noSize;
    bool ok = false;
    const double number = parts->number.toDouble(&ok);
    const double bytes = number * double(parts->factor);
    // A number no size can have (not finite, or past what a file may hold)
    // is no number.
    if (!ok || !(number >= 0) || !(bytes < 9.0e18))
        return noSize;
    return qint64(bytes);
}

qint64 FOTADownloadReply::promptSizeFloor(const QString& promptSize)
{
    return promptSizeBound(promptSize, -1);
}

qint64 FOTADownloadReply::promptSizeCeiling(const QString& promptSize)
{
    return promptSizeBound(promptSize, +1);
}

bool FOTADownloadReply::parseContentRange(const QByteArray& text, qint64* first, qint64* last, qint64* whole)
{
    const QByteArray value = text.simplified();
    if (!value.startsWith("bytes "))
        return false;
    const QByteArray range = value.mid(6);
    const qsizetype dash = range.indexOf('-');
    const qsizetype slash = range.indexOf('/');
    if (dash <= 0 || slash <= dash + 1)
        return false;
    bool okFirst = false;
    bool okLast = false;
    *first = range.left(dash).toLongLong(&okFirst);
    *last = range.mid(dash + 1, slash - dash - 1).toLongLong(&okLast);
    const QByteArray wholeText = range.mid(slash + 1);
    bool okWhole = true;
    *whole = wholeText == "*" ? -1 : wholeText.toLongLong(&okWhole);
    return okFirst && okLast && okWhole && *first >= 0 && *last >= *first
        && *last < std::numeric_limits<qint64>::max() && (*whole == -1 || *whole >= 0);
}

FOTADownloadReply::Plan FOTADownloadReply::plan(const Head& head, const Offer& offer)
{
    Plan plan;
    const auto refuse = [&](const char* why) {
        plan.refusal = QString::fromLatin1(why);
        return plan;
    };
    if (head.status < 200 || head.status >= 300)
        return refuse("the reply carries no package");
    // The package's size by the head's own account; -1 when it gives none.
    qint64 whole = noSize;
    if (head.status == 206) {
        // A partial answer is appended to the partial file only when it is
        // the rest asked for: from the partial file's end to the package's.
        qint64 first = 0;
        qint64 last = 0;
        qint64 rangeWhole = 0;
        if (!parseContentRange(head.contentRange, &first, &last, &rangeWhole) || first != head.resumedFrom
            || (rangeWhole >= 0 && last != rangeWhole - 1)
            || (head.announced >= 0 && head.announced != last - first + 1))
            return refuse("the partial answer is not the range asked for");
        plan.kept = head.resumedFrom;
        plan.bodyExpected = last - first + 1;
        whole = last + 1;
    } else {
        // A server that ignores the range sends the whole package again:
        // what the partial file held would otherwise be counted twice.
        plan.kept = 0;
        plan.bodyExpected = head.announced;
        whole = head.announced;
    }
    if (whole == 0)
        return refuse("the reply brings no package");
    if (whole > 0 && !offer.fits(whole))
        return refuse("the reply's package is not of the offered size");
    if (plan.bodyExpected >= 0) {
        plan.bodyLimit = plan.bodyExpected;
    } else if (offer.statesSize()) {
        // A reply without a length of its own may bring what the offer's
        // size stands for, no more.
        plan.bodyLimit = std::max<qint64>(offer.largest - plan.kept, 0);
    } else {
        return refuse("the reply announces no size");
    }
    plan.accepted = true;
    return plan;
}

FOTADownloadReply::Verdict FOTADownloadReply::judge(const Plan& plan, qint64 bodyBytes, const Offer& offer,
                                                    const QByteArray& fileDigest)
{
    if (!plan.accepted || bodyBytes < 0)
        return Verdict::WrongSize;
    // A body that ended before what its head said (a chunked body closed
    // early, a connection that ended a reply of no length) is a transfer
    // cut short, not a package.
    if (plan.bodyExpected >= 0 && bodyBytes < plan.bodyExpected)
        return Verdict::Short;
    if (bodyBytes > plan.bodyLimit)
        return Verdict::WrongSize;
    return judgeFile(plan.kept + bodyBytes, offer, fileDigest);
}

FOTADownloadReply::Verdict FOTADownloadReply::judgeFile(qint64 size, const Offer& offer, const QByteArray& fileDigest)
{
    if (size <= 0 || (offer.statesSize() && size < offer.smallest))
        return Verdict::Short;
    if (!offer.fits(size))
        return Verdict::WrongSize;
    if (!offer.digest.isEmpty() && fileDigest != offer.digest)
        return Verdict::WrongDigest;
    return Verdict::Complete;
}

const char* FOTADownloadReply::textOf(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Complete:
        return "complete";
    case Verdict::Short:
        return "shorter than the package";
    case Verdict::WrongSize:
        return "not of the offered size";
    case Verdict::WrongDigest:
        return "not of the offered digest";
    }
    return "";
}
