#pragma once
// The timeline's date texts: a day or a month in the current locale's own
// form of a skeleton ("MMddyyyy", "LLLLyyyy", through ICU's pattern
// generator), or a fixed pattern ("yyyy"). Dates are shown in the local
// time zone as it was when the formatter was made. Any thread: one
// formatter may be shared, its calls take turns.
#include <QDateTime>
#include <QString>

#include <memory>
#include <mutex>

class QVTimelineCVDateFormatter
{
public:
    ~QVTimelineCVDateFormatter();
    QVTimelineCVDateFormatter(const QVTimelineCVDateFormatter&) = delete;
    QVTimelineCVDateFormatter& operator=(const QVTimelineCVDateFormatter&) = delete;

    // The locale's best pattern for the skeleton; locale empty: QLocale's
    // default.
    static std::shared_ptr<QVTimelineCVDateFormatter> withTemplate(const QString& skeleton,
                                                                   const QString& locale = {});
    static std::shared_ptr<QVTimelineCVDateFormatter> withFormat(const QString& pattern, const QString& locale = {});
    static std::shared_ptr<QVTimelineCVDateFormatter> dayFormatter() { return withTemplate(QStringLiteral("MMddyyyy")); }
    static std::shared_ptr<QVTimelineCVDateFormatter> monthFormatter() { return withTemplate(QStringLiteral("LLLLyyyy")); }
    static std::shared_ptr<QVTimelineCVDateFormatter> yearFormatter() { return withFormat(QStringLiteral("yyyy")); }

    // The pattern in use.
    const QString& dateFormat() const { return m_pattern; }
    // Empty for an invalid date.
    QString stringFromDate(const QDateTime& date) const;

private:
    QVTimelineCVDateFormatter() = default;
    static std::shared_ptr<QVTimelineCVDateFormatter> make(const QString& pattern, const QString& locale);

    QString m_pattern;
    mutable std::mutex m_mutex; // ICU's formatters keep a calendar they change while formatting
    // The ICU formatter, kept out of this header.
    struct Format;
    std::unique_ptr<Format> m_format;
};
