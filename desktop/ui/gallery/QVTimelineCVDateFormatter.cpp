#include "QVTimelineCVDateFormatter.h"

#include <QLocale>
#include <QTimeZone>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace {

icu::UnicodeString toUnicode(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString fromUnicode(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::Locale icuLocale(const QString& locale)
{
    const QString name = locale.isEmpty() ? QLocale().name() : locale;
    return icu::Locale(name.toLatin1().constData());
}

} // namespace

struct QVTimelineCVDateFormatter::Format
{
    std::unique_ptr<icu::SimpleDateFormat> format;
};

QVTimelineCVDateFormatter::~QVTimelineCVDateFormatter() = default;

std::shared_ptr<QVTimelineCVDateFormatter> QVTimelineCVDateFormatter::withTemplate(const QString& skeleton,
                                                                                   const QString& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale(locale), status));
    QString pattern = skeleton;
    if (U_SUCCESS(status) && generator) {
        const icu::UnicodeString best = generator->getBestPattern(toUnicode(skeleton), status);
        if (U_SUCCESS(status) && !best.isEmpty())
            pattern = fromUnicode(best);
    }
    return make(pattern, locale);
}

std::shared_ptr<QVTimelineCVDateFormatter> QVTimelineCVDateFormatter::withFormat(const QString& pattern,
                                                                                 const QString& locale)
{
    return make(pattern, locale);
}

std::shared_ptr<QVTimelineCVDateFormatter> QVTimelineCVDateFormatter::make(const QString& pattern,
                                                                           const QString& locale)
{
    std::shared_ptr<QVTimelineCVDateFormatter> formatter(new QVTimelineCVDateFormatter);
    formatter->m_pattern = pattern;
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(toUnicode(pattern), icuLocale(locale), status);
    if (U_FAILURE(status))
        return formatter;
    // The zone Qt uses for local time: ICU's own default is read once per
    // process, so a zone set later (TZ) would not reach it.
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    if (!zone.isEmpty())
        format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.constData())));
    formatter->m_format = std::make_unique<Format>(Format{std::move(format)});
    return formatter;
}

QString QVTimelineCVDateFormatter::stringFromDate(const QDateTime& date) const
{
    if (!date.isValid() || !m_format)
        return {};
    icu::UnicodeString text;
    const std::scoped_lock lock(m_mutex);
    m_format->format->format(UDate(date.toMSecsSinceEpoch()), text);
    return fromUnicode(text);
}
