// A calendar file as another program may have left it in the calendar
// folder: its title, a year's occurrences and its excluded dates are read,
// or the reading is refused with a reason; no reading passes its bounds.
#include "CalendarStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QTemporaryDir folder;
    static const CalendarStore store(folder.path());
    {
        QFile file(QDir(folder.path()).filePath(QStringLiteral("fuzz.ics")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    store.calendars();
    const QDateTime from = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to = QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), Qt::UTC);
    QString error;
    const auto events = store.events(QStringLiteral("fuzz"), from, to, &error);
    if (!events && error.isEmpty())
        std::abort();
    if (events && events->size() > 200000)
        std::abort();
    store.excludedDates(QStringLiteral("fuzz"));
    return 0;
}
