#include "PCMediaFile.h"

#include <QDataStream>
#include <QFileInfo>
#include <QIODevice>
#include <QVariantMap>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
// Fixed so that an archive reads the same whatever Qt wrote it.
constexpr QDataStream::Version kArchiveVersion = QDataStream::Qt_6_0;
} // namespace

PCMediaFilePtr PCMediaFile::initByFields(const PCMediaFields& fields)
{
    auto file = std::make_shared<PCMediaFile>();
    file->m_fields = fields;
    return file;
}

PCMediaFilePtr PCMediaFile::initByDBFields(const PCMediaFields& fields)
{
    PCMediaFilePtr file = initByFields(fields);
    nameStoredFields(file->m_fields);
    return file;
}

void PCMediaFile::nameStoredFields(PCMediaFields& fields)
{
    if (fields.mediaName.value_or(QString()).trimmed().isEmpty() && fields.mediaPath)
        fields.mediaName = QFileInfo(*fields.mediaPath).completeBaseName();
}

QByteArray PCMediaFile::encodeWithCoder() const
{
    QVariantMap map;
    PCMediaFields::forEach(m_fields, [&](const char* name, const auto& field) {
        if (field)
            map.insert(QLatin1StringView(name), QVariant::fromValue(*field));
    });
    QByteArray archive;
    QDataStream stream(&archive, QIODevice::WriteOnly);
    stream.setVersion(kArchiveVersion);
    stream << map;
    return archive;
}

PCMediaFilePtr PCMediaFile::initWithCoder(const QByteArray& archive)
{
    auto file = std::make_shared<PCMediaFile>();
    QVariantMap map;
    QDataStream stream(archive);
    stream.setVersion(kArchiveVersion);
    stream >> map;
    if (stream.status() != QDataStream::Ok)
        return file;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        file->m_fields.setValue(it.key(), it.value());
    return file;
}

bool PCMediaFile::isEmpty() const
{
    return m_fields.mediaID.value_or(QString()).isEmpty();
}

QString PCMediaFile::pathKey(const QString& path)
{
    // Most paths are plain ASCII, whose normal form is itself and whose case
    // folding is lower case: the scan asks for many keys per file, an import
    // several, of long paths. Eight units at a time where the processor can.
    const auto* text = reinterpret_cast<const char16_t*>(path.constData());
    const qsizetype size = path.size();
    bool upper = false;
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i notAscii = _mm_set1_epi16(short(0xFF80));
    const __m128i beforeA = _mm_set1_epi16(short(u'A' - 1));
    const __m128i afterZ = _mm_set1_epi16(short(u'Z' + 1));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= size; i += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(block, notAscii), zero)) != 0xFFFF)
            return path.normalized(QString::NormalizationForm_C).toCaseFolded();
        // ASCII units compare the same signed or not.
        upper = upper
                || _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi16(block, beforeA), _mm_cmplt_epi16(block, afterZ))) != 0;
    }
#endif
    for (; i < size; ++i) {
        if (text[i] >= 0x80)
            return path.normalized(QString::NormalizationForm_C).toCaseFolded();
        upper = upper || (text[i] >= u'A' && text[i] <= u'Z');
    }
    if (!upper)
        return path;
    QString key(size, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(key.data());
    i = 0;
#ifdef __SSE2__
    const __m128i caseBit = _mm_set1_epi16(short(u'a' - u'A'));
    for (; i + 8 <= size; i += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i isUpper = _mm_and_si128(_mm_cmpgt_epi16(block, beforeA), _mm_cmplt_epi16(block, afterZ));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi16(block, _mm_and_si128(isUpper, caseBit)));
    }
#endif
    for (; i < size; ++i)
        out[i] = text[i] >= u'A' && text[i] <= u'Z' ? char16_t(text[i] + (u'a' - u'A')) : text[i];
    return key;
}

