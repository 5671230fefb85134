#include "KnownWalkFindings.h"

#include <algorithm>
#include <iterator>

namespace walk {

namespace {

struct Known
{
    const char* page; // "*": every page that shows the widget
    // "fault: widget"; a widget named by its object name alone stands for
    // it whatever text it shows.
    const char* finding;
};

// Words, symbols and colours the walk still finds, each by its page and
// widget; they are fixed in the string tables, the artwork tables and the
// pages' colours, apart from the layout. Remove an entry with its fix.
const Known kKnown[] = {
    // Colours: the first-run tip's white words on its light blue.
    {"*", "low contrast: QLabel 'textField'"},
    // Colours: the older window's blue page titles and its grey kinds of
    // phone data on white.
    {"classic Files", "low contrast: PCTitleButton \"Phone Storage\""},
    {"classic Gallery", "low contrast: PCTitleButton \"Events\""},
    {"classic Home", "low contrast: PCTitleButton \"Summary\""},
    {"classic More", "low contrast: PCTitleButton \"Settings\""},
    {"classic More", "low contrast: QLabel \"Bookmarks\""},
    {"classic More", "low contrast: QLabel \"Calendar\""},
    {"classic More", "low contrast: QLabel \"Contacts\""},
    {"classic Music", "low contrast: PCTitleButton \"Library\""},
    {"classic phone", "low contrast: PCTitleButton 'titleButn'"},
    {"classic phone", "low contrast: QLabel 'mediaTypeField'"},
    {"classic settings 1", "low contrast: PCTitleButton 'musicButn'"},
    {"classic settings 2", "low contrast: PCTitleButton 'musicButn'"},
    {"classic settings 3", "low contrast: PCTitleButton 'musicButn'"},
    {"classic settings 4", "low contrast: PCTitleButton 'musicButn'"},
    // Layout still open: the older music grid's album name is a read-only
    // line field that scrolls a long name instead of cutting it with "…".
    {"classic Music", "clipped: PCMouseDownTextField 'stringField' \"Songs for a long walk in the park\""},
};

} // namespace

bool isKnownFinding(const QString& page, const QString& finding)
{
    return std::any_of(std::begin(kKnown), std::end(kKnown), [&](const Known& known) {
        const QString listed = QString::fromUtf8(known.finding);
        return (qstrcmp(known.page, "*") == 0 || page == QString::fromUtf8(known.page))
               && (finding == listed || finding.startsWith(listed + QStringLiteral(" \"")));
    });
}

} // namespace walk
