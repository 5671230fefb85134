#include "FlashOutputAnalysis.h"

#include <algorithm>

namespace flashrom::analysis {

constexpr qsizetype maxDigits = 18; // stays inside a signed 64-bit value

bool contains(const QString& line, QLatin1StringView words)
{
    return line.contains(words, Qt::CaseInsensitive);
}

} // namespace flashrom::analysis

long long FlashOutputAnalysis::numberInString(const QString& text, qsizetype position)
{
    if (position < 0)
        return -1;
    qsizetype index = position;
    while (index < text.size() && (text.at(index) == QLatin1Char(' ') || text.at(index) == QLatin1Char('\t')))
        ++index;
    long long number = 0;
    qsizetype digits = 0;
    while (index < text.size() && digits < flashrom::analysis::maxDigits && text.at(index) >= QLatin1Char('0')
           && text.at(index) <= QLatin1Char('9')) {
        number = number * 10 + (text.at(index).unicode() - '0');
        ++index;
        ++digits;
    }
    return digits > 0 ? number : -1;
}

bool FlashOutputAnalysis::examineLine(State& state, int flashPhase, const QString& line, QStringList& log)
{
    bool brokeOff = false;
    static const QLatin1StringView largeHeader("Found Large-zip header, file count:");
    const qsizetype header = line.indexOf(largeHeader, 0, Qt::CaseInsensitive);
    if (header >= 0) {
        // A header without a count, or a count of 0, is one image: the
        // estimate divides by it.
        state.imageCount = std::max(1LL, numberInString(line, header + largeHeader.size()));
        state.blockIndex = 0;
        state.largeImage = true;
        log << QStringLiteral("Found Large-zip header, file count: %1").arg(state.imageCount);
    }
    if (flashrom::analysis::contains(line, QLatin1StringView("sending 'zip'"))) {
        state.transferPhase = Sending;
        const qsizetype open = line.indexOf(QLatin1Char('('));
        state.currentSize = open >= 0 ? numberInString(line, open + 1) : -1;
        state.sending = true;
        state.done = 0;
        log << QStringLiteral("sending 'zip' (%1 KB)...").arg(state.currentSize);
    }
    if (flashrom::analysis::contains(line, QLatin1StringView("writing 'zip'"))) {
        state.transferPhase = Writing;
        state.writing = true;
        state.done = 0;
        log << QStringLiteral("writing 'zip'...");
    }
    if (flashrom::analysis::contains(line, QLatin1StringView("OKAY"))) {
        if (state.transferPhase == Sending) {
            state.transferPhase = SendingConfirmed;
            state.sending = false;
            if (state.largeImage)
                ++state.blockIndex;
            log << QStringLiteral("sending 'zip'...OKAY");
        } else if (state.transferPhase == Writing) {
            state.transferPhase = WritingConfirmed;
            state.writing = false;
            log << QStringLiteral("writing 'zip'...OKAY");
        }
    }
    if (flashrom::analysis::contains(line, QLatin1StringView("zelto_fastboot finished"))) {
        if ((flashPhase == 1 || flashPhase == 2)
            && (state.transferPhase == Sending || state.transferPhase == Writing)) {
            log << QStringLiteral("receive zelto_fastboot finished, but some problem happen when send/write data.");
            brokeOff = true;
        }
        state.largeImage = false;
        log << QStringLiteral("zelto_fastboot finished");
    }
    if (flashrom::analysis::contains(line, QLatin1StringView("pelbrik pre-update!"))) {
        state.blockIndex = 0;
        if (state.transferPhase == Writing)
            state.writing = false;
        log << QStringLiteral("pelbrik pre-update!");
    }
    return brokeOff;
}

std::optional<long long> FlashOutputAnalysis::turn(State& state, int flashPhase, QStringList& log)
{
    if (state.currentSize <= 0 || !(state.sending || state.writing))
        return std::nullopt;
    if (++state.tick < 10)
        return std::nullopt;
    state.tick = 0;
    const long long share = flashPhase == 2 ? 80 : 10;
    const long long imageCount = std::max(1LL, state.imageCount);
    const long long perImageShare = share / imageCount;
    const long long base = (state.blockIndex * 100 / imageCount) * share / 100;
    long long value = 0;
    if (state.writing) {
        state.done = std::min(state.currentSize, state.done + 3600);
        value = std::min(99LL, base + (state.done * 80 / state.currentSize + 20) * perImageShare / 100);
        log << QStringLiteral(
                   "readdata: Writing: progress(%1), finishedKBSize(%2), currentKBSize(%3),  blockIndex(%4), "
                   "currentblocks(%5)")
                   .arg(value)
                   .arg(state.done)
                   .arg(state.currentSize)
                   .arg(state.blockIndex)
                   .arg(imageCount);
    } else {
        state.done = std::min(state.currentSize, state.done + 15000);
        value = std::min(99LL, base + (state.done * 20 / state.currentSize) * perImageShare / 100);
        log << QStringLiteral(
                   "readdata: Sending: progress(%1), finishedKBSize(%2), currentKBSize(%3),  blockIndex(%4), "
                   "currentblocks(%5)")
                   .arg(value)
                   .arg(state.done)
                   .arg(state.currentSize)
                   .arg(state.blockIndex)
                   .arg(imageCount);
    }
    return value;
}

long long FlashOutputAnalysis::shownProgress(int flashPhase, long long value, long long lastShown)
{
    long long shown = 0;
    switch (flashPhase) {
    case 0: shown = value / 10; break;
    case 1: shown = value + 10; break;
    case 2: shown = value + 20; break;
    default: shown = 0; break;
    }
    return std::min(99LL, std::max(shown, lastShown));
}

bool FlashOutputAnalysis::judgeOutcome(const QStringList& lines, QStringList& log)
{
    const qsizetype count = lines.size();
    if (count >= 2 && lines.at(count - 2).startsWith(QLatin1String("OKAY")))
        return true;
    if (count >= 1 && lines.at(count - 1).startsWith(QLatin1String("zelto_fastboot finished"))) {
        if (count >= 3 && lines.at(count - 3).startsWith(QLatin1String("FAILED"))) {
            log << QStringLiteral(
                "if you see this log, it means you are doing fastboot about 20% and disconnecting the phone");
            return false;
        }
        return true;
    }
    return false;
}

bool FlashOutputAnalysis::likeMatch(const QString& pattern, const QString& text)
{
    // Iterative wildcard match with one backtrack point: linear in practice,
    // never exponential on a hostile pattern.
    qsizetype p = 0;
    qsizetype t = 0;
    qsizetype star = -1;
    qsizetype resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern.at(p) == QLatin1Char('?') || pattern.at(p) == text.at(t))
            && pattern.at(p) != QLatin1Char('*')) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) {
            star = p++;
            resume = t;
        } else if (star >= 0) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

bool FlashOutputAnalysis::androidInfoAccepts(const QByteArray& text, const QString& cid, const QString& mid,
                                             bool cidAccepted)
{
    QString content = QString::fromUtf8(text);
    content.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    bool midAccepted = false;
    for (const QString& line : content.split(QLatin1Char('\n'))) {
        if (cidAccepted && midAccepted)
            break;
        if (!cidAccepted && line.startsWith(QLatin1String("cidnum:"), Qt::CaseInsensitive))
            cidAccepted = likeMatch(line.mid(8), cid);
        else if (!midAccepted && line.startsWith(QLatin1String("modelid:"), Qt::CaseInsensitive))
            midAccepted = likeMatch(line.mid(9), mid);
    }
    return cidAccepted && midAccepted;
}
