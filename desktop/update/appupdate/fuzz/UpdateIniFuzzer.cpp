// The cached update file's bytes, read as plain text and deciphered first as
// the reader reads the file; then every section and key the text names asked
// for its value, number and flag. A number must be the one a saturating
// reading of the value gives (never a wrapped one), and a value must exist
// exactly when it reads.
#include "DataAES.h"
#include "PCIniReader.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

// Enough to reach every branch; a text naming more is not asked about all.
constexpr qsizetype maxAsked = 64;

qint64 saturatingLeadingInteger(const QString& text)
{
    qsizetype at = 0;
    while (at < text.size() && (text.at(at) == u' ' || text.at(at) == u'\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text.at(at) == u'-' || text.at(at) == u'+')) {
        negative = text.at(at) == u'-';
        ++at;
    }
    __int128 value = 0;
    const __int128 cap = __int128(std::numeric_limits<qint64>::max()) + 1;
    for (; at < text.size() && text.at(at) >= u'0' && text.at(at) <= u'9'; ++at) {
        value = value * 10 + (text.at(at).unicode() - u'0');
        if (value > cap)
            value = cap;
    }
    if (negative)
        return value >= cap ? std::numeric_limits<qint64>::min() : qint64(-value);
    return value >= cap ? std::numeric_limits<qint64>::max() : qint64(value);
}

// The section names and keys the lines name, by the reader's own rules.
void namesOf(const QString& text, QStringList* sections, QStringList* keys)
{
    for (const QString& line : text.split(u'\n')) {
        const qsizetype open = line.indexOf(u'[');
        if (open >= 0) {
            qsizetype close = line.indexOf(u']', open + 1);
            if (close < 0)
                close = line.endsWith(u'\r') ? line.size() - 1 : line.size();
            if (close > open + 1 && sections->size() < maxAsked)
                sections->append(line.mid(open + 1, close - open - 1));
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        qsizetype start = 0;
        while (start < line.size() && (line.at(start) == u' ' || line.at(start) == u'\t'))
            ++start;
        if (equals > start && keys->size() < maxAsked)
            keys->append(line.mid(start, equals - start));
    }
}

void check(bool holds)
{
    if (!holds)
        std::abort();
}

void askEverything(const PCIniReader& reader, const QString& text)
{
    QStringList sections;
    QStringList keys;
    namesOf(text, &sections, &keys);
    for (const QString& section : std::as_const(sections)) {
        (void)reader.getSection(section);
        for (const QString& key : std::as_const(keys)) {
            const QString value = reader.get(key, section);
            check(reader.exists(key, section) == !value.isNull());
            check(reader.getInt(key, section) == saturatingLeadingInteger(value));
            (void)reader.getBool(key, section);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString latin = QString::fromLatin1(bytes);
    check(PCIniReader::leadingInteger(latin) == saturatingLeadingInteger(latin));

    PCIniReader plain;
    if (plain.parseText(bytes))
        askEverything(plain, QString::fromUtf8(bytes));

    // As the cached file is read: deciphered (whole blocks only), then parsed.
    const QString key = QString::fromLatin1(kUpdateInfoObfuscationKey);
    const QByteArray deciphered = AESDecryptWithPassphrase(bytes, key);
    check(deciphered.size() == qsizetype(size - size % 16));
    PCIniReader sealed;
    if (sealed.parseText(deciphered))
        askEverything(sealed, QString::fromUtf8(deciphered));
    // And what the updater writes reads back as it was, blank-filled.
    const QByteArray again = AESDecryptWithPassphrase(AESEncryptWithPassphrase(bytes, key), key);
    check(again.left(bytes.size()) == bytes && again.size() - bytes.size() < 16);
    return 0;
}
