#pragma once
// Whether a package reply may be taken, and whether what it brought is the
// offered package. The offer states its package's size ("promptSize", to
// the precision of its last shown digit) and may name its digest (the
// intent's "pkgSha256" or "pkgMd5", hexadecimal): a reply whose head says it
// brings anything else is not taken, no more than the offer's size ever
// lands, and a transfer is complete only when the file is of the offered
// size and digest. Pure, so that it can be fuzzed and tested without a
// server; the download step does the I/O.
#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QVariantMap>

#include <optional>

class FOTADownloadReply
{
public:
    FOTADownloadReply() = delete;

    // What an offer says of its package.
    struct Offer
    {
        // The whole sizes its "promptSize" may stand for; both -1 when it
        // states none.
        qint64 smallest = -1;
        qint64 largest = -1;
        // The package's digest (raw bytes); empty when the offer names none.
        QByteArray digest;
        QCryptographicHash::Algorithm algorithm = QCryptographicHash::Sha256;

        bool statesSize() const { return largest >= 0; }
        // Whether a package of that many bytes may be the offered one.
        bool fits(qint64 size) const;
    };
    // The offer of a check-in intent; nothing when it names a digest that
    // is no digest of its kind (why says so).
    static std::optional<Offer> offerOf(const QVariantMap& intent, QString* why = nullptr);

    // "promptSize" text ("1,234.5 MB") in bytes, the fraction dropped; -1
    // when it has no number.
    static qint64 promptSizeBytes(const QString& promptSize);
    // The smallest and the largest whole size the text may stand for: less
    // than one step of its last shown digit away ("1,234.5 MB" stands for
    // more than 1,234.4 MB and less than 1,234.6 MB; "3,000 B" for 3,000
    // bytes exactly); -1 without a number.
    static qint64 promptSizeFloor(const QString& promptSize);
    static qint64 promptSizeCeiling(const QString& promptSize);

    // "bytes <first>-<last>/<whole or *>" of a partial answer (whole -1 for
    // "*"); false for any other form.
    static bool parseContentRange(const QByteArray& text, qint64* first, qint64* last, qint64* whole);

    // The head of a 2xx reply, as the transfer met it.
    struct Head
    {
        long status = 200;
        // The reply's Content-Length; -1 when it has none.
        qint64 announced = -1;
        // The reply's Content-Range; null when it has none.
        QByteArray contentRange;
        // Bytes of the partial file the request asked to resume after.
        qint64 resumedFrom = 0;
    };
    // What a head allows.
    struct Plan
    {
        bool accepted = false;
        // Why the head is not taken (the log's text).
        QString refusal;
        // Bytes of the partial file that stay before the body (0: the
        // reply brings the whole package, the partial file starts over).
        qint64 kept = 0;
        // The body bytes the reply says it brings; -1 when it says none.
        qint64 bodyExpected = -1;
        // The most body bytes it may bring.
        qint64 bodyLimit = 0;

        // Whether more body bytes may follow those already taken.
        bool takes(qint64 taken, qint64 more) const { return more <= bodyLimit - taken; }
    };
    static Plan plan(const Head& head, const Offer& offer);

    enum class Verdict {
        // The offered package.
        Complete,
        // Less than the package: what came stays, so that the next
        // transfer resumes after it.
        Short,
        // Of a size the offer does not state, or of another digest: no
        // later transfer can make these bytes the package.
        WrongSize,
        WrongDigest,
    };
    // A transfer that ended without a transport error: the body bytes it
    // took after the plan's kept bytes, and the digest of the file so made
    // (only looked at when the offer names one).
    static Verdict judge(const Plan& plan, qint64 bodyBytes, const Offer& offer, const QByteArray& fileDigest);
    // A package file already in place, of that size and digest.
    static Verdict judgeFile(qint64 size, const Offer& offer, const QByteArray& fileDigest);
    // For the log.
    static const char* textOf(Verdict verdict);
};
