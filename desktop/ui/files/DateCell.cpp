#include "DateCell.h"

#include "OBLLocalization.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

QString joined(const QString& word, const QString& time)
{
    return QStringLiteral("%1, %2").arg(word, time);
}

} // namespace

DateCell::DateCell(QObject* parent) : QStyledItemDelegate(parent) {}

QString DateCell::formatDate(const QDateTime& date, int level, const QLocale& locale)
{
    const QDateTime local = date.toLocalTime();
    const QString time = locale.toString(local.time(), QLocale::ShortFormat);
    switch (level) {
    case 1:
        return joined(locale.toString(local.date(), QLocale::LongFormat), time);
    case 2:
        return joined(locale.toString(local.date(), QStringLiteral("MMM d, yyyy")), time);
    case 3:
        return joined(locale.toString(local.date(), QLocale::ShortFormat), time);
    case 4:
        return locale.toString(local.date(), QLocale::ShortFormat);
    default:
        // Level 0, and anything unknown.
        return joined(locale.toString(local.date(), QStringLiteral("dddd, MMMM d, yyyy")), time);
    }
}

QString DateCell::timeText(const QDateTime& date, const QLocale& locale)
{
    return locale.toString(date.toLocalTime().time(), QLocale::ShortFormat);
}

QString DateCell::todayString()
{
    return OBLLocalization::localizedString(QStringLiteral("Today"));
}

QString DateCell::yesterdayString()
{
    return OBLLocalization::localizedString(QStringLiteral("Yesterday"));
}

qreal DateCell::widthOfLongestDateStringWithLevel(int level, const QFont& font)
{
    const QFontMetricsF metrics(font);
    const QLocale locale = QLocale::system();
    const QTime noon(12, 12, 12);
    qreal widest = 0;
    int widestDay = 1;
    for (int day = 1; day <= 7; ++day) {
        const qreal width = metrics.horizontalAdvance(formatDate(QDateTime(QDate(2006, 1, day), noon), level, locale));
        if (width > widest) {
            widest = width;
            widestDay = day;
        }
    }
    for (int month = 1; month <= 12; ++month) {
        const QDate date(2006, month, widestDay);
        widest = std::max(widest, metrics.horizontalAdvance(formatDate(QDateTime(date, noon), level, locale)));
    }
    return widest;
}

void DateCell::updateDetailLevelWidths(const QFont& font)
{
    if (m_measured && font == m_measuredFont)
        return;
    for (int level = 0; level < 5; ++level)
        m_levelWidths[level] = widthOfLongestDateStringWithLevel(level, font);
    const QFontMetricsF metrics(font);
    const QString time = timeText(now());
    m_relativeWidths[0] = metrics.horizontalAdvance(yesterdayString());
    m_relativeWidths[1] = metrics.horizontalAdvance(joined(yesterdayString(), time));
    m_relativeWidths[2] = metrics.horizontalAdvance(todayString());
    m_relativeWidths[3] = metrics.horizontalAdvance(joined(todayString(), time));
    m_measuredFont = font;
    m_measured = true;
}

void DateCell::updateDetailLevel()
{
    m_dateDetailLevel = 4;
    for (int level = 0; level < 5; ++level) {
        if (m_levelWidths[level] <= m_lastWidth) {
            m_dateDetailLevel = level;
            break;
        }
    }
    m_todayAndYesterdayLevel = noRelativeLevel;
    for (int index = 0; index < 4 && m_relativeWidths[index] <= m_lastWidth; ++index)
        m_todayAndYesterdayLevel = index;
}

QString DateCell::dateStringToDraw(const QVariant& value) const
{
    const QDateTime date = value.toDateTime();
    if (m_todayAndYesterdayLevel != noRelativeLevel) {
        const QDate today = now().date();
        const QDate day = date.toLocalTime().date();
        if (day.year() == today.year()) {
            if (day.dayOfYear() == today.dayOfYear()) {
                if (m_lastWidth >= m_relativeWidths[3])
                    return joined(todayString(), timeText(date));
                if (m_lastWidth >= m_relativeWidths[2])
                    return todayString();
            } else if (day.dayOfYear() == today.dayOfYear() - 1) {
                if (m_lastWidth >= m_relativeWidths[1])
                    return joined(yesterdayString(), timeText(date));
                if (m_lastWidth >= m_relativeWidths[0])
                    return yesterdayString();
            }
        }
    }
    return formatDate(date, m_dateDetailLevel);
}

void DateCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    auto* self = const_cast<DateCell*>(this);
    self->updateDetailLevelWidths(option.font);
    if (option.rect.width() != m_lastWidth) {
        self->m_lastWidth = option.rect.width();
        self->updateDetailLevel();
    }
    const QVariant value = index.data();
    const QString text = value.metaType().id() == QMetaType::QDateTime ? dateStringToDraw(value) : QStringLiteral("---");
    painter->save();
    painter->setFont(option.font);
    painter->setPen(option.state & QStyle::State_Selected ? Qt::white : Qt::black);
    painter->drawText(option.rect.adjusted(2, 2, -2, -2), int(option.displayAlignment) | Qt::TextSingleLine, text);
    painter->restore();
}
