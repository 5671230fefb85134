#pragma once
// A table cell that draws a date as fully as its column's width allows:
// five detail levels from the full date with the time down to the short
// date alone, and "Today" and "Yesterday" for recent dates when they fit.
// The widest text of each level is measured once per process with the
// cell's font. Values that are not dates draw "---".
#include <QDateTime>
#include <QFont>
#include <QLocale>
#include <QStyledItemDelegate>

class DateCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int noRelativeLevel = 4;

    explicit DateCell(QObject* parent = nullptr);

    // The formats of the levels 0 to 4 (full, long, medium, short dates with
    // the short time, then the short date alone).
    static QString formatDate(const QDateTime& date, int level, const QLocale& locale = QLocale::system());
    static QString timeText(const QDateTime& date, const QLocale& locale = QLocale::system());
    static QString todayString();
    static QString yesterdayString();

    // The widest date text of a level in the font, over a week's days and
    // a year's months of 2006 at 12:12:12.
    static qreal widthOfLongestDateStringWithLevel(int level, const QFont& font);
    void updateDetailLevelWidths(const QFont& font);
    void updateDetailLevel();
    QString dateStringToDraw(const QVariant& value) const;

    double lastWidth() const { return m_lastWidth; }
    void setLastWidth(double width) { m_lastWidth = width; }
    int dateDetailLevel() const { return m_dateDetailLevel; }
    int todayAndYesterdayLevel() const { return m_todayAndYesterdayLevel; }
    // The clock the relative words compare with; the current time when null.
    void setNow(const QDateTime& now) { m_now = now; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QDateTime now() const { return m_now.isValid() ? m_now : QDateTime::currentDateTime(); }

    double m_lastWidth = 0;
    int m_dateDetailLevel = 0;
    int m_todayAndYesterdayLevel = noRelativeLevel;
    QDateTime m_now;
    // The widths for the font they were measured with.
    QFont m_measuredFont;
    bool m_measured = false;
    qreal m_levelWidths[5] = {};
    qreal m_relativeWidths[4] = {};
};
