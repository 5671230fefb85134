#pragma once
// What a user could not read or use on a shown window, found from its
// widgets and from its picture: texts that are keys or unfilled formats,
// labels and buttons whose text does not fit and is not elided, texts drawn
// over each other or hidden under another view, widgets beyond the window's
// edge, controls with only an image and no words for it, symbols drawn as a
// flat square, buttons that do nothing, two steps of one wizard shown at
// once, and text too faint against what is behind it (item rows, tiles and
// disabled controls included).
//
// The window is grabbed once and every colour is read from that picture, so
// palettes, style sheets and the artwork's own painting are measured as the
// user sees them. Main thread only; the window must be shown and laid out.
#include <QImage>
#include <QList>
#include <QRect>
#include <QSet>
#include <QString>

class QWidget;

namespace walk {

enum class Fault {
    KeyText,       // a text that looks like a key or holds "%@", "%d", "%s"
    Clipped,       // a text wider than its room: cut, or cut with "…" and no tool tip
    Overlap,       // two visible texts drawn on each other
    OutsideWindow, // a widget (or a window of its own) past the window's edge
    Unnamed,       // a control without text, tool tip or accessible name
    LowContrast,   // text under 4.5:1 against its background (3:1 from 18 px and
                   // for disabled controls)
    Misaligned,    // a table column's values away from its header's title
    Hidden,        // a shown label whose words another view covers
    Stacked,       // two pages of one stack (a wizard's steps) shown on each other
    BlankSymbol,   // an image-only control whose image is one flat block of colour
    DeadButton,    // a shown, enabled button that nothing answers
};

QString faultName(Fault fault);

struct Finding
{
    Fault fault;
    // The widget as "Class 'objectName'" or "Class" and its text.
    QString widget;
    QString detail;
    // "fault: widget", the form a failure names it by.
    QString key() const;
};

struct Options
{
    // Texts that are data, not words of the program (file names such as
    // "IMG_20251012_0930"); never taken for keys.
    QSet<QString> dataTexts;
    // Also check windows of their own that belong to this one (hints,
    // bubbles): they must lie inside it.
    bool withSatellites = true;
};

// The text a widget shows and where it draws it, in the widget's own
// coordinates; an empty text for widgets that show none.
struct ShownText
{
    QString text;
    QRect rect;
    int pixelSize = 0;
};
ShownText shownText(const QWidget* widget);

bool looksLikeKey(const QString& text);
double contrastRatio(QRgb a, QRgb b);

class PageWalkChecker
{
public:
    explicit PageWalkChecker(Options options = {}) : m_options(std::move(options)) {}

    // Every finding on the window as it is shown now; the picture taken
    // for the colours is kept for a screenshot.
    QList<Finding> check(QWidget* window);
    const QImage& lastPicture() const { return m_picture; }

private:
    Options m_options;
    QImage m_picture;
};

} // namespace walk
