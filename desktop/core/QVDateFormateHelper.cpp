#include "QVDateFormateHelper.h"

#include "OBLSingleton.h"

#include <QDateTime>
#include <QRegularExpression>

QVDateFormateHelper::QVDateFormateHelper() : QVDateFormateHelper(QLocale::system()) {}

QVDateFormateHelper::QVDateFormateHelper(const QLocale& locale)
    : m_defaultDFer(std::make_pair(locale, patternForLocale(locale)))
{
}

QVDateFormateHelper::~QVDateFormateHelper()
{
    close();
}

std::shared_ptr<QVDateFormateHelper> QVDateFormateHelper::sharedQVDateFormateHelper()
{
    return OBLSingleton<QVDateFormateHelper>::instance();
}

QString QVDateFormateHelper::patternForLocale(const QLocale& locale)
{
    // The locale's short date keeps its order and separators; the template
    // asks for unpadded numeric day and month and the full year. A locale
    // whose short date names the month ("d MMM yyyy" of the C locale) keeps
    // the name: its separators are spaces, and "29 12 2026" reads as no date.
    QString pattern = locale.dateFormat(QLocale::ShortFormat);
    static const QRegularExpression year(QStringLiteral("y+"));
    static const QRegularExpression month(QStringLiteral("(?<!M)M{1,2}(?!M)"));
    static const QRegularExpression day(QStringLiteral("d+"));
    pattern.replace(year, QStringLiteral("yyyy"));
    pattern.replace(month, QStringLiteral("M"));
    pattern.replace(day, QStringLiteral("d"));
    return pattern;
}

QString QVDateFormateHelper::defaultDateStr(const QDateTime& date) const
{
    const std::scoped_lock lock(m_mutex);
    if (!date.isValid() || !m_defaultDFer)
        return {};
    return m_defaultDFer->first.toString(date, m_defaultDFer->second);
}

void QVDateFormateHelper::close()
{
    const std::scoped_lock lock(m_mutex);
    m_defaultDFer.reset();
}
