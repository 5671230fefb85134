#pragma once
// The application's texts by key: English string tables shipped as
// resources (Resources/en.lproj/<table>.json, one JSON object of key ->
// text; a table may be split over "<table>.json" and "<table>.<part>.json").
// A key missing from its table gives the default text, or the key itself
// when there is no default. Callable from any thread.
#include <QString>

class OBLLocalization
{
public:
    OBLLocalization() = delete;

    // table: empty means "Localizable".
    static QString localizedString(const QString& key, const QString& table = {}, const QString& defaultText = {});
};
