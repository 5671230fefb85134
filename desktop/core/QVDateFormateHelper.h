#pragma once
// The shared date formatter of the pages: the current locale's numeric
// month, day and four-digit year ("M/d/yyyy" in the United States,
// "d.M.yyyy" in Germany), fixed when the helper is made.
#include <QLocale>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

class QDateTime;

class QVDateFormateHelper
{
public:
    QVDateFormateHelper();
    explicit QVDateFormateHelper(const QLocale& locale);
    ~QVDateFormateHelper();

    static std::shared_ptr<QVDateFormateHelper> sharedQVDateFormateHelper();

    // The locale's pattern for the template "Mdyyyy".
    static QString patternForLocale(const QLocale& locale);

    // Null for an invalid date or after close().
    QString defaultDateStr(const QDateTime& date) const;
    void close();

private:
    mutable std::mutex m_mutex;
    std::optional<std::pair<QLocale, QString>> m_defaultDFer;
};
