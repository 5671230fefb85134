#pragma once
// Another language's string table read whole, as the Home summary page needs
// it to recognise a stored text written in that language. Our tables are
// resources ":/<language>.lproj/<table>.json", a table possibly split over
// "<table>.<part>.json" files.
#include <QHash>
#include <QString>

#include <optional>

namespace QVHomeSummaryLanguageTables {

// The "Localizable" table of a user-interface language as QLocale names it
// ("de-DE", "de"): the first of its folders that exists ("de-DE", "de_DE",
// then the bare language "de"). Nothing when the application has none.
std::optional<QHash<QString, QString>> localizableTable(const QString& language);

} // namespace QVHomeSummaryLanguageTables
