// A package download's reply as any server may send it, through the
// decisions the download step takes on it: the head against the offer,
// the body within what the head allows, and the verdict on the file so
// made. Input: one byte picking the offer's digest (none, the SHA-256 or the
// MD5 of the file the transfer makes, or another), the offer's "promptSize"
// line, the partial file's length line (at most 4096 bytes), then the reply
// bytes (status line, headers, body; interim 1xx heads, a chunked body).
// Whatever the bytes, no more than the offer's size lands, and a complete
// file is of the offered size and digest.
#include "FOTADownloadReply.h"

#include <QCryptographicHash>
#include <QList>
#include <QVariantList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr qint64 maxPartial = 4096;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// One line of the bytes from offset on (without its line end); offset moves
// past it.
QByteArray takeLine(const QByteArray& bytes, qsizetype& offset)
{
    const qsizetype end = bytes.indexOf('\n', offset);
    const qsizetype stop = end < 0 ? bytes.size() : end;
    QByteArray line = bytes.mid(offset, stop - offset);
    offset = end < 0 ? bytes.size() : end + 1;
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

struct Reply
{
    FOTADownloadReply::Head head;
    QByteArray body;
};

// The final head and its body as the HTTP client hands them over: 1xx heads
// skipped, a chunked body decoded (what its chunks hold until they stop
// making sense), else the body up to its Content-Length.
Reply readReply(const QByteArray& bytes, qsizetype offset)
{
    Reply reply;
    bool chunked = false;
    for (;;) {
        const QByteArray statusLine = takeLine(bytes, offset);
        const QList<QByteArray> words = statusLine.simplified().split(' ');
        reply.head.status = words.size() > 1 ? words.at(1).toLong() : 0;
        reply.head.announced = -1;
        reply.head.contentRange.clear();
        chunked = false;
        while (offset < bytes.size()) {
            const QByteArray line = takeLine(bytes, offset);
            if (line.isEmpty())
                break;
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length") {
                bool ok = false;
                const qint64 length = value.toLongLong(&ok);
                reply.head.announced = ok && length >= 0 ? length : -1;
            } else if (name == "content-range") {
                reply.head.contentRange = value;
            } else if (name == "transfer-encoding") {
                chunked = value.toLower().contains("chunked");
            }
        }
        if (reply.head.status >= 200 || reply.head.status < 100 || offset >= bytes.size())
            break;
    }
    const QByteArray rest = bytes.mid(offset);
    if (!chunked) {
        reply.body = reply.head.announced >= 0 ? rest.left(qsizetype(std::min<qint64>(reply.head.announced, rest.size())))
                                               : rest;
        return reply;
    }
    reply.head.announced = -1;
    qsizetype at = 0;
    while (at < rest.size()) {
        const qsizetype lineEnd = rest.indexOf("\r\n", at);
        if (lineEnd < 0)
            break;
        bool ok = false;
        const qint64 length = rest.mid(at, lineEnd - at).split(';').first().trimmed().toLongLong(&ok, 16);
        if (!ok || length <= 0 || length > rest.size())
            break;
        reply.body += rest.mid(lineEnd + 2, qsizetype(length));
        at = lineEnd + 2 + qsizetype(length) + 2;
    }
    return reply;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const int digestKind = data[0] % 4;
    qsizetype offset = 1;
    const QString promptSize = QString::fromUtf8(takeLine(bytes, offset));
    const qint64 held = std::clamp<qint64>(takeLine(bytes, offset).toLongLong(), 0, maxPartial);
    Reply reply = readReply(bytes, offset);
    reply.head.resumedFrom = held;

    // The file a transfer that takes the whole body would make: what the
    // partial file held (unless the reply starts it over), then the body.
    const QByteArray partial(qsizetype(held), 'p');
    const auto fileOf = [&](bool keeps, const QByteArray& body) { return (keeps ? partial : QByteArray()) + body; };
    const QByteArray whole = fileOf(reply.head.status == 206, reply.body);

    QVariantMap intent{{QStringLiteral("extra"), QVariantList{QVariantMap{{QStringLiteral("name"), QStringLiteral("promptSize")},
                                                                          {QStringLiteral("value"), promptSize}}}}};
    if (digestKind == 1)
        intent.insert(QStringLiteral("pkgSha256"), QCryptographicHash::hash(whole, QCryptographicHash::Sha256).toHex());
    else if (digestKind == 2)
        intent.insert(QStringLiteral("pkgMd5"), QCryptographicHash::hash(whole, QCryptographicHash::Md5).toHex());
    else if (digestKind == 3)
        intent.insert(QStringLiteral("pkgSha256"), QString::fromUtf8(reply.body.left(64)));
    const std::optional<FOTADownloadReply::Offer> offer = FOTADownloadReply::offerOf(intent);
    if (!offer) {
        check(digestKind == 3);
        return 0;
    }

    qint64 first = 0;
    qint64 last = 0;
    qint64 rangeWhole = 0;
    if (FOTADownloadReply::parseContentRange(reply.head.contentRange, &first, &last, &rangeWhole))
        check(first >= 0 && first <= last && rangeWhole >= -1);

    const FOTADownloadReply::Plan plan = FOTADownloadReply::plan(reply.head, *offer);
    if (!plan.accepted) {
        check(!plan.refusal.isEmpty());
        return 0;
    }
    check(plan.kept == 0 || plan.kept == held);
    check(plan.bodyLimit >= 0 && (plan.bodyExpected < 0 || plan.bodyExpected == plan.bodyLimit));
    if (offer->statesSize())
        check(plan.kept + plan.bodyLimit <= std::max(offer->largest, plan.kept));

    // The body in blocks of a size the data picks, as the client delivers
    // it; a block past what the head allows ends the transfer, refused.
    const qsizetype block = 1 + (data[0] >> 2);
    QByteArray taken;
    for (qsizetype at = 0; at < reply.body.size(); at += block) {
        const QByteArray piece = reply.body.mid(at, block);
        if (!plan.takes(taken.size(), piece.size()))
            return 0;
        taken += piece;
    }
    check(taken.size() <= plan.bodyLimit);
    const QByteArray file = fileOf(plan.kept > 0, taken);
    const QByteArray digest =
        offer->digest.isEmpty() ? QByteArray() : QCryptographicHash::hash(file, offer->algorithm);
    const FOTADownloadReply::Verdict verdict = FOTADownloadReply::judge(plan, taken.size(), *offer, digest);
    check(FOTADownloadReply::textOf(verdict)[0] != '\0');
    if (verdict == FOTADownloadReply::Verdict::Complete) {
        check(!file.isEmpty() && offer->fits(file.size()));
        check(!offer->statesSize() || (file.size() >= offer->smallest && file.size() <= offer->largest));
        check(offer->digest.isEmpty() || digest == offer->digest);
        check(plan.bodyExpected < 0 || taken.size() == plan.bodyExpected);
        check(FOTADownloadReply::judgeFile(file.size(), *offer, digest) == verdict);
    }
    return 0;
}
