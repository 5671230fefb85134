#include "PageWalkChecker.h"

#include "PCComboButton.h"
#include "PCComboButtonCell.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace walk {

namespace {

const QChar kEllipsis(0x2026);

// Texts this short or shorter are glyphs (a "+", a "…"), not words to measure.
constexpr int kTinyText = 1;
// Rectangles that share less than this on either side only touch.
constexpr int kOverlapSlack = 2;
// Under this ratio nothing stands out of the box's background at all.
constexpr double kNothingDrawn = 1.05;
// The drawn height of capitals and ascenders in the test fonts, per pixel of
// font size.
constexpr double kCapHeight = 0.73;
// A column's values may start this far beyond its title's end.
constexpr int kColumnSlack = 16;
// Colours closer than this (sum over the channels) are one colour.
constexpr int kSameColour = 24;
// Large text, and the words of a disabled control, may be this faint and no
// fainter. A disabled control is still read: the user learns from it what
// the page could do once its condition is met ("Restore" once a backup
// exists), so its words stay readable while looking inactive. WCAG exempts
// inactive controls altogether; we hold them to its bound for large text and
// for the parts of controls, which a grey that says "disabled" still meets.
constexpr double kLargeOrDisabledBound = 3.0;
constexpr double kTextBound = 4.5;
constexpr int kLargeText = 18;
// Item views are read this far at most: more rows than any page shows.
constexpr int kMostItems = 2000;
// Two pages lie on each other when they share this much of the larger.
constexpr double kStackedShare = 0.5;
// An image this much of one colour is a block, not a symbol.
constexpr double kFlatShare = 0.9;

QString plainText(const QLabel* label)
{
    const QString text = label->text();
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

int widestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

QString describe(const QWidget* widget, const QString& text = {})
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QStringLiteral(" '%1'").arg(widget->objectName());
    QString shown = text.simplified();
    if (shown.size() > 48)
        shown = shown.left(47) + kEllipsis;
    if (!shown.isEmpty())
        name += QStringLiteral(" \"%1\"").arg(shown);
    return name;
}

QStyleOptionButton buttonOption(const QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    return option;
}

// The room a button leaves its text, and what of it the text needs.
struct ButtonRoom
{
    QRect contents;
    int needed = 0;
};

ButtonRoom buttonRoom(const QAbstractButton* button)
{
    const QFontMetrics metrics = button->fontMetrics();
    const QString text = button->text();
    ButtonRoom room;
    room.needed = widestLine(metrics, text);
    const QStyleOptionButton option = buttonOption(button);
    if (qobject_cast<const QCheckBox*>(button)) {
        room.contents = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
    } else if (qobject_cast<const QRadioButton*>(button)) {
        room.contents = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
    } else if (qobject_cast<const QPushButton*>(button)) {
        room.contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        if (!button->icon().isNull())
            room.needed += button->iconSize().width() + 4;
    } else if (const auto* choice = qobject_cast<const PCComboButton*>(button)) {
        // The application's drop-down leaves its arrow's room beside the title.
        room.contents = choice->cell().titleRectForBounds(QRectF(button->rect()), text, button->font()).toRect();
    } else {
        room.contents = button->rect();
        if (const auto* tool = qobject_cast<const QToolButton*>(button)) {
            if (tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !tool->icon().isNull())
                room.needed += tool->iconSize().width() + 4;
        }
    }
    return room;
}

// Buttons that draw their title themselves rather than through the style.
bool paintsOwnTitle(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) && !qobject_cast<const QPushButton*>(widget)
           && !qobject_cast<const QCheckBox*>(widget) && !qobject_cast<const QRadioButton*>(widget)
           && !qobject_cast<const QToolButton*>(widget);
}

bool showsText(const QAbstractButton* button)
{
    if (const auto* tool = qobject_cast<const QToolButton*>(button))
        return tool->toolButtonStyle() != Qt::ToolButtonIconOnly && !button->text().isEmpty();
    return !button->text().trimmed().isEmpty();
}

// Whether the widget lies inside a scrolled area, where leaving the
// window's edge is only being scrolled out of sight.
bool insideScrolledArea(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(up->parentWidget())) {
            if (area->viewport() == up)
                return true;
        }
    }
    return false;
}

QRect inWindow(const QWidget* widget, const QWidget* window, const QRect& rect)
{
    return QRect(widget->mapTo(window, rect.topLeft()), rect.size());
}

// The part of the widget its parents leave in sight, in the window's
// coordinates (a scroll area's viewport cuts what is scrolled away).
QRect visiblePart(const QWidget* widget, const QWidget* window)
{
    QRect shown = inWindow(widget, window, widget->rect());
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget())
        shown = shown.intersected(inWindow(up, window, up->rect()));
    return shown.intersected(window->rect());
}

// The colour most of a box has.
QRgb modeColour(const QImage& picture, const QRect& rect)
{
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000];
    QRgb mode = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            mode = it.key();
        }
    }
    return mode;
}

int colourDistance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The rows of the box that hold the text's own colour: how tall its glyphs
// are drawn.
int inkHeight(const QImage& picture, const QRect& rect, QRgb ink, QRgb background)
{
    const int near = std::max(24, colourDistance(ink, background) / 3);
    int first = -1;
    int last = -1;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (colourDistance(picture.pixel(x, y), ink) < near) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// The part of the widget its containers leave in sight, up to the nearest
// scrolled area (what that cuts is only scrolled away), in the window's
// coordinates.
QRect keptByContainers(const QWidget* widget, const QWidget* window)
{
    QRect kept = inWindow(widget, window, widget->rect());
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(up->parentWidget()); area && area->viewport() == up)
            break;
        kept = kept.intersected(inWindow(up, window, up->rect()));
    }
    return kept;
}

struct TextOnScreen
{
    const QWidget* widget = nullptr;
    ShownText shown;
    QRect rect; // in the window's coordinates, cut to what is visible
    QRect whole; // in the window's coordinates, as laid out
};

// The background is the colour most of the text's box has; the text's own
// colour the one that stands out most from it (anti-aliased edges only
// ever lower the contrast, so the strongest pixel is the glyphs' core).
std::pair<QRgb, QRgb> textAndBackground(const QImage& picture, const QRect& rect)
{
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000];
    const QRgb background = modeColour(picture, rect);
    QRgb text = background;
    double strongest = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = contrastRatio(it.key(), background);
        if (ratio > strongest) {
            strongest = ratio;
            text = it.key();
        }
    }
    return {text, background};
}

// The columns of the box where something stands out of the box's own
// background, row by row (a selected row has a background of its own); an
// empty pair when nothing does.
std::pair<int, int> inkSpan(const QImage& picture, const QRect& box, int rowHeight)
{
    constexpr int kInk = 90;
    int first = -1;
    int last = -1;
    for (int top = box.top(); top <= box.bottom(); top += std::max(1, rowHeight)) {
        const QRect row(box.left(), top, box.width(), std::min(rowHeight, box.bottom() - top + 1));
        const QRgb background = modeColour(picture, row);
        for (int y = row.top(); y <= row.bottom(); ++y) {
            for (int x = row.left(); x <= row.right(); ++x) {
                if (colourDistance(picture.pixel(x, y), background) > kInk) {
                    first = first < 0 ? x : std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
    }
    return {first, last};
}

double luminance(QRgb colour)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

QString colourName(QRgb colour)
{
    return QColor(colour).name();
}

bool elidedToFit(const QString& text, const QFontMetrics& metrics, int room)
{
    // Cut to fit: the text holds a "…" and fills its room, as elidedText
    // leaves it (a "Loading…" in a wide label is a word of its own).
    if (text.indexOf(kEllipsis) <= 0)
        return false;
    return widestLine(metrics, text) >= room - 2 * metrics.averageCharWidth();
}

// Signals every widget has and no user act sends.
bool isBookkeepingSignal(const QMetaMethod& method)
{
    static const QSet<QByteArray> bookkeeping{"destroyed", "objectNameChanged", "windowTitleChanged",
                                              "windowIconChanged", "windowIconTextChanged",
                                              "customContextMenuRequested"};
    return bookkeeping.contains(method.name());
}

// Whether a signal has a receiver is QObject's protected question: a class
// of its own may name the member, and the pointer asks any object.
struct SignalProbe : QObject
{
    static bool connected(const QObject* object, const QMetaMethod& signal)
    {
        const auto probe = &SignalProbe::isSignalConnected;
        return (object->*probe)(signal);
    }
};

// Whether anything answers the button: a receiver of one of its signals, a
// menu or action, an action of its own ("hasAction"), or a group or button
// box that answers for it. Check boxes and radio buttons hold a choice read
// later, and answer by showing it.
bool somethingAnswers(const QAbstractButton* button)
{
    if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button) || button->group())
        return true;
    if (qobject_cast<const QDialogButtonBox*>(button->parentWidget()))
        return true;
    if (const auto* push = qobject_cast<const QPushButton*>(button); push && push->menu())
        return true;
    if (const auto* tool = qobject_cast<const QToolButton*>(button); tool && (tool->menu() || tool->defaultAction()))
        return true;
    // Buttons that call an action of their own (a target and a selector)
    // say whether they have one.
    if (button->property("hasAction").toBool())
        return true;
    const QMetaObject* meta = button->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal && !isBookkeepingSignal(method)
            && SignalProbe::connected(button, method))
            return true;
    }
    return false;
}

// Whether the image is one block of a single colour: its drawn pixels fill
// the box they span, all of one colour.
bool isFlatBlock(const QImage& image, QRgb background, bool useAlpha)
{
    int drawn = 0;
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    QRgb first = 0;
    bool oneColour = true;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const bool ink = useAlpha ? qAlpha(pixel) > 128 : colourDistance(pixel | 0xff000000, background) > kSameColour;
            if (!ink)
                continue;
            const QRgb colour = pixel | 0xff000000;
            if (drawn == 0)
                first = colour;
            else if (colourDistance(colour, first) > kSameColour)
                oneColour = false;
            ++drawn;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (drawn == 0 || !oneColour)
        return false;
    const int spanW = right - left + 1;
    const int spanH = bottom - top + 1;
    if (spanW < 6 || spanH < 6)
        return false;
    return drawn >= kFlatShare * spanW * spanH;
}

// The items of a view that lie in its viewport, the open branches of a
// tree included.
void visibleItems(const QAbstractItemView* view, const QModelIndex& parent, QList<QModelIndex>& items)
{
    const QAbstractItemModel* model = view->model();
    const auto* tree = qobject_cast<const QTreeView*>(view);
    const QRect area = view->viewport()->rect();
    for (int row = 0; row < model->rowCount(parent) && items.size() < kMostItems; ++row) {
        if (tree && tree->isRowHidden(row, parent))
            continue;
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex index = model->index(row, column, parent);
            if (view->visualRect(index).intersects(area))
                items.append(index);
        }
        const QModelIndex first = model->index(row, 0, parent);
        if (tree && tree->isExpanded(first) && model->hasChildren(first))
            visibleItems(view, first, items);
    }
}

QStyleOptionViewItem itemOption(const QAbstractItemView* view, const QModelIndex& index)
{
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.widget = view;
    option.index = index;
    option.rect = view->visualRect(index);
    option.font = view->font();
    if (const QVariant font = index.data(Qt::FontRole); font.isValid())
        option.font = qvariant_cast<QFont>(font).resolve(option.font);
    option.fontMetrics = QFontMetrics(option.font);
    const int small = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(small, small);
    option.textElideMode = view->textElideMode();
    option.text = index.data(Qt::DisplayRole).toString();
    option.features |= QStyleOptionViewItem::HasDisplay;
    if (!index.data(Qt::DecorationRole).isNull())
        option.features |= QStyleOptionViewItem::HasDecoration;
    if (const QVariant align = index.data(Qt::TextAlignmentRole); align.isValid())
        option.displayAlignment = Qt::Alignment(align.toInt());
    if (!(index.flags() & Qt::ItemIsEnabled))
        option.state &= ~QStyle::State_Enabled;
    return option;
}

} // namespace

QString faultName(Fault fault)
{
    switch (fault) {
    case Fault::KeyText: return QStringLiteral("key text");
    case Fault::Clipped: return QStringLiteral("clipped");
    case Fault::Overlap: return QStringLiteral("overlap");
    case Fault::OutsideWindow: return QStringLiteral("outside window");
    case Fault::Unnamed: return QStringLiteral("unnamed control");
    case Fault::LowContrast: return QStringLiteral("low contrast");
    case Fault::Misaligned: return QStringLiteral("misaligned column");
    case Fault::Hidden: return QStringLiteral("hidden");
    case Fault::Stacked: return QStringLiteral("stacked pages");
    case Fault::BlankSymbol: return QStringLiteral("blank symbol");
    case Fault::DeadButton: return QStringLiteral("dead button");
    }
    return {};
}

QString Finding::key() const
{
    return faultName(fault) + QStringLiteral(": ") + widget;
}

bool looksLikeKey(const QString& text)
{
    static const QRegularExpression key(QStringLiteral("^[A-Za-z]+(_[A-Za-z0-9]+)+$"));
    static const QRegularExpression format(QStringLiteral("%[@ds]"));
    if (format.match(text).hasMatch())
        return true;
    if (key.match(text.trimmed()).hasMatch())
        return true;
    // A key inside a sentence ("FilterBy PIM_Calendar_Reminder_None").
    const QStringList words = text.split(QRegularExpression(QStringLiteral("[\\s:()\\[\\]]+")), Qt::SkipEmptyParts);
    if (words.size() < 2)
        return false;
    return std::any_of(words.cbegin(), words.cend(), [](const QString& word) { return key.match(word).hasMatch(); });
}

double contrastRatio(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ShownText shownText(const QWidget* widget)
{
    ShownText shown;
    shown.pixelSize = QFontInfo(widget->font()).pixelSize();
    const QFontMetrics metrics = widget->fontMetrics();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (!label->pixmap().isNull() || label->text().isEmpty())
            return shown;
        shown.text = plainText(label);
        QRect room = label->contentsRect();
        const int margin = label->margin();
        room.adjust(margin, margin, -margin, -margin);
        if (label->wordWrap()) {
            // Where the wrapped lines fall, not the whole room.
            const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
            shown.rect = metrics.boundingRect(room, int(align) | Qt::TextWordWrap, shown.text).intersected(room);
        } else {
            const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
            // What runs past the label's edge is not drawn.
            shown.rect = label->style()
                             ->itemTextRect(metrics, room, int(align), label->isEnabled(), shown.text)
                             .intersected(room);
        }
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        if (!showsText(button))
            return shown;
        shown.text = button->text();
        const ButtonRoom room = buttonRoom(button);
        const Qt::Alignment align = qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)
                                        ? Qt::AlignLeft | Qt::AlignVCenter
                                        : Qt::AlignCenter;
        shown.rect = button->style()->itemTextRect(metrics, room.contents, int(align), button->isEnabled(),
                                                   QString(shown.text).remove(QLatin1Char('&')));
    } else if (const auto* field = qobject_cast<const QLineEdit*>(widget)) {
        shown.text = field->text().isEmpty() ? field->placeholderText() : field->text();
        // An editable field scrolls its text: only the words are checked. A
        // read-only one shows a value (a pane of a photo's details), and is
        // read as a label inside its frame.
        if (field->isReadOnly()) {
            const int frame = field->hasFrame()
                                  ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field) + 1
                                  : 0;
            shown.rect = field->contentsRect().adjusted(2 + frame, frame, -2 - frame, -frame);
        }
    } else if (const auto* box = qobject_cast<const QGroupBox*>(widget)) {
        shown.text = box->title();
    } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        shown.text = combo->currentText();
        // An editable combo's text is its field's.
        if (!combo->isEditable()) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.currentText = combo->currentText();
            option.currentIcon = combo->itemIcon(combo->currentIndex());
            option.iconSize = combo->iconSize();
            shown.rect = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        }
    }
    return shown;
}

QList<Finding> PageWalkChecker::check(QWidget* window)
{
    QList<Finding> findings;
    const auto add = [&](Fault fault, const QWidget* widget, const QString& text, const QString& detail) {
        findings.append({fault, describe(widget, text), detail});
    };
    const auto keyCheck = [&](const QWidget* widget, const QString& text, const QString& where) {
        if (!text.isEmpty() && !m_options.dataTexts.contains(text) && looksLikeKey(text))
            add(Fault::KeyText, widget, text, where);
    };

    m_picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = m_picture.devicePixelRatio();
    const QRect pictureRect = QRect(QPoint(0, 0), m_picture.size() / scale);

    const auto scaled = [&](const QRect& r) { return QRect(r.topLeft() * scale, r.size() * scale); };

    // A row, cell or tile of an item view: its words fit its room (or a
    // tool tip gives them whole) and stand out of what the row draws.
    const auto itemCheck = [&](const QAbstractItemView* view, const QModelIndex& index) {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.trimmed().size() <= kTinyText)
            return;
        const QStyleOptionViewItem option = itemOption(view, index);
        const QRect& cell = option.rect;
        if (cell.width() < 4 || cell.height() < 4)
            return;
        const QString where = QStringLiteral("row %1, column %2").arg(index.row()).arg(index.column());
        if (index.data(Qt::ToolTipRole).toString().isEmpty()) {
            const QAbstractItemDelegate* delegate = view->itemDelegateForIndex(index);
            const int needed = delegate ? delegate->sizeHint(option, index).width() : 0;
            if (needed > cell.width() + 1)
                add(Fault::Clipped, view, text,
                    QStringLiteral("%1 needs %2 px, has %3, and no tool tip shows the whole")
                        .arg(where).arg(needed).arg(cell.width()));
            else if (elidedToFit(text, option.fontMetrics, cell.width()))
                add(Fault::Clipped, view, text,
                    QStringLiteral("%1 cut with \u2026, and no tool tip shows the whole").arg(where));
        }
        QRect textRect = view->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, view).intersected(cell);
        if (textRect.isEmpty())
            textRect = cell;
        const QWidget* cells = view->viewport();
        const QRect box =
            inWindow(cells, window, textRect).intersected(visiblePart(cells, window)).intersected(pictureRect);
        if (box.width() < 3 || box.height() < 3)
            return;
        const auto [ink, background] = textAndBackground(m_picture, scaled(box));
        const double ratio = contrastRatio(ink, background);
        if (ratio < kNothingDrawn)
            return;
        const bool enabled = view->isEnabled() && (option.state & QStyle::State_Enabled);
        const bool large = QFontInfo(option.font).pixelSize() >= kLargeText;
        const double bound = large || !enabled ? kLargeOrDisabledBound : kTextBound;
        if (ratio < bound)
            add(Fault::LowContrast, view, text,
                QStringLiteral("%1: %2 on %3: %4:1, under %5:1")
                    .arg(where, colourName(ink), colourName(background)).arg(ratio, 0, 'f', 2).arg(bound, 0, 'f', 1));
    };

    // A column's title fits its section. A tip does not make up for it: the
    // style cuts a centred title at both ends, without "…" ("assword
    // protecte"), which reads as another word.
    const auto headerCheck = [&](const QHeaderView* header) {
        const QAbstractItemModel* model = header->model();
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section) || header->sectionSize(section) < 8)
                continue;
            const QString title = model->headerData(section, Qt::Horizontal).toString();
            if (title.trimmed().size() <= kTinyText)
                continue;
            QStyleOptionHeader option;
            option.initFrom(header);
            option.section = section;
            option.text = title;
            option.orientation = Qt::Horizontal;
            option.icon = qvariant_cast<QIcon>(model->headerData(section, Qt::Horizontal, Qt::DecorationRole));
            QFont font = header->font();
            if (const QVariant own = model->headerData(section, Qt::Horizontal, Qt::FontRole); own.isValid())
                font = qvariant_cast<QFont>(own).resolve(font);
            option.fontMetrics = QFontMetrics(font);
            if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
                option.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                                           : QStyleOptionHeader::SortUp;
            const int needed =
                header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
            if (needed > header->sectionSize(section) + 1)
                add(Fault::Clipped, header, title,
                    QStringLiteral("column %1 needs %2 px, has %3")
                        .arg(section).arg(needed).arg(header->sectionSize(section)));
        }
    };

    // An image-only button shows a symbol, not a block of colour (an icon
    // that failed to load is often drawn so).
    const auto blankSymbolCheck = [&](const QAbstractButton* button) {
        if (!button->icon().isNull()) {
            const QImage image = button->icon()
                                     .pixmap(button->iconSize(), button->isEnabled() ? QIcon::Normal : QIcon::Disabled)
                                     .toImage()
                                     .convertToFormat(QImage::Format_ARGB32);
            if (!image.isNull() && isFlatBlock(image, 0, true))
                add(Fault::BlankSymbol, button, button->toolTip(), QStringLiteral("its icon is one flat block of colour"));
            return;
        }
        const QRect own = visiblePart(button, window).intersected(pictureRect);
        if (own.width() < 8 || own.height() < 8)
            return;
        const QImage drawn = m_picture.copy(scaled(own));
        if (isFlatBlock(drawn, drawn.pixel(0, 0) | 0xff000000, false))
            add(Fault::BlankSymbol, button, button->toolTip(), QStringLiteral("it draws one flat block of colour"));
    };

    // Pages of their own (views holding words) that lie on each other: a
    // stack shows one page at a time.
    const auto holdsWords = [](const QWidget* page) {
        const auto inside = page->findChildren<QWidget*>();
        return std::any_of(inside.cbegin(), inside.cend(), [](const QWidget* part) {
            return part->isVisible() && !shownText(part).text.trimmed().isEmpty();
        });
    };
    const auto stackedCheck = [&](const QWidget* parent) {
        if (qobject_cast<const QAbstractScrollArea*>(parent))
            return;
        QList<const QWidget*> pages;
        for (const QObject* child : parent->children()) {
            const auto* page = qobject_cast<const QWidget*>(child);
            if (page && page->isVisible() && !page->isWindow() && page->width() > 40 && page->height() > 40
                && holdsWords(page))
                pages.append(page);
        }
        for (int i = 0; i < pages.size(); ++i) {
            for (int j = i + 1; j < pages.size(); ++j) {
                // Steps of one stack have one size; a panel laid over a
                // part of a page (a cover beside its songs) is not a step.
                const QRect shared = pages[i]->geometry().intersected(pages[j]->geometry());
                const qint64 larger = std::max(qint64(pages[i]->width()) * pages[i]->height(),
                                               qint64(pages[j]->width()) * pages[j]->height());
                if (qint64(shared.width()) * shared.height() >= kStackedShare * larger)
                    add(Fault::Stacked, pages[j], {},
                        QStringLiteral("at (%1,%2 %3x%4) of %5, on %6 at (%7,%8 %9x%10)")
                            .arg(pages[j]->x()).arg(pages[j]->y()).arg(pages[j]->width()).arg(pages[j]->height())
                            .arg(describe(parent), describe(pages[i]))
                            .arg(pages[i]->x()).arg(pages[i]->y()).arg(pages[i]->width()).arg(pages[i]->height()));
            }
        }
    };

    QList<TextOnScreen> texts;
    stackedCheck(window);
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* widget : std::as_const(widgets)) {
        // Widgets of a window of its own are that window's (checked below).
        if (!widget->isVisible() || widget->isWindow() || widget->window() != window
            || visiblePart(widget, window).isEmpty())
            continue;

        // Beyond the window: only the outermost widget that leaves it.
        const QRect whole = inWindow(widget, window, widget->rect());
        if (!window->rect().contains(whole) && !insideScrolledArea(widget, window)) {
            const QWidget* parent = widget->parentWidget();
            const bool parentInside = parent == window
                                      || window->rect().contains(inWindow(parent, window, parent->rect()));
            if (parentInside) {
                add(Fault::OutsideWindow, widget, shownText(widget).text,
                    QStringLiteral("at (%1,%2 %3x%4) in a window of %5x%6")
                        .arg(whole.x()).arg(whole.y()).arg(whole.width()).arg(whole.height())
                        .arg(window->width()).arg(window->height()));
            }
        }

        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            if (!showsText(button) && button->width() > 1 && button->height() > 1) {
                QStringList missing;
                if (button->toolTip().trimmed().isEmpty())
                    missing << QStringLiteral("tool tip");
                if (button->accessibleName().trimmed().isEmpty())
                    missing << QStringLiteral("accessible name");
                if (!missing.isEmpty())
                    add(Fault::Unnamed, widget, {}, QStringLiteral("no ") + missing.join(QStringLiteral(" nor ")));
                blankSymbolCheck(button);
            }
            if (button->isEnabled() && !somethingAnswers(button))
                add(Fault::DeadButton, widget, showsText(button) ? button->text() : button->toolTip(),
                    QStringLiteral("no receiver of its signals, no menu, action or group"));
        }
        stackedCheck(widget);

        if (const auto* view = qobject_cast<const QAbstractItemView*>(widget);
            view && view->model() && !qobject_cast<const QHeaderView*>(widget)) {
            QList<QModelIndex> items;
            visibleItems(view, view->rootIndex(), items);
            for (const QModelIndex& index : std::as_const(items)) {
                const QString text = index.data(Qt::DisplayRole).toString();
                keyCheck(view, text, QStringLiteral("cell %1,%2").arg(index.row()).arg(index.column()));
                itemCheck(view, index);
            }
        }
        if (const auto* header = qobject_cast<const QHeaderView*>(widget)) {
            if (const QAbstractItemModel* model = header->model()) {
                const int count = header->orientation() == Qt::Horizontal ? model->columnCount() : model->rowCount();
                for (int section = 0; section < count; ++section) {
                    if (!header->isSectionHidden(section))
                        keyCheck(header, model->headerData(section, header->orientation()).toString(),
                                 QStringLiteral("header %1").arg(section));
                }
            }
        }
        // A column's values stand under its header's title: their drawn
        // spans meet.
        if (const auto* header = qobject_cast<const QHeaderView*>(widget);
            header && header->orientation() == Qt::Horizontal) {
            const auto* table = qobject_cast<const QAbstractItemView*>(header->parentWidget());
            const QAbstractItemModel* model = table ? table->model() : nullptr;
            if (model && model->rowCount(table->rootIndex()) > 0) {
                const QWidget* cells = table->viewport();
                const int rows = std::min(model->rowCount(table->rootIndex()), 8);
                const QRect firstRow = table->visualRect(model->index(0, 0, table->rootIndex()));
                for (int section = 0; section < header->count(); ++section) {
                    if (header->isSectionHidden(section) || header->sectionSize(section) < 8)
                        continue;
                    const int x = header->sectionViewportPosition(section);
                    // Inside the section's edges, where its separators and
                    // bevels are drawn.
                    const QRect title = inWindow(header, window, QRect(x, 0, header->sectionSize(section), header->height()))
                                            .adjusted(3, 3, -3, -3)
                                            .intersected(pictureRect);
                    const QRect band = inWindow(cells, window,
                                                QRect(x, firstRow.top(), header->sectionSize(section),
                                                      firstRow.height() * rows))
                                           .adjusted(2, 0, -2, 0)
                                           .intersected(visiblePart(cells, window));
                    if (title.isEmpty() || band.isEmpty() || firstRow.height() <= 0)
                        continue;
                    const auto [titleFirst, titleLast] = inkSpan(m_picture, scaled(title), int(title.height() * scale));
                    const auto [valuesFirst, valuesLast] = inkSpan(m_picture, scaled(band), int(firstRow.height() * scale));
                    if (titleFirst < 0 || valuesFirst < 0)
                        continue;
                    const int gap = std::max(valuesFirst - titleLast, titleFirst - valuesLast);
                    if (gap > kColumnSlack * scale)
                        add(Fault::Misaligned, header, model->headerData(section, Qt::Horizontal).toString(),
                            QStringLiteral("column %1: the title drawn at x %2..%3, its values at %4..%5")
                                .arg(section).arg(titleFirst / scale).arg(titleLast / scale)
                                .arg(valuesFirst / scale).arg(valuesLast / scale));
                }
            }
        }
        if (const auto* header = qobject_cast<const QHeaderView*>(widget);
            header && header->model() && header->orientation() == Qt::Horizontal)
            headerCheck(header);
        if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
            for (int tab = 0; tab < tabs->count(); ++tab)
                keyCheck(tabs, tabs->tabText(tab), QStringLiteral("tab %1").arg(tab));
        }

        const ShownText shown = shownText(widget);
        if (shown.text.trimmed().isEmpty())
            continue;
        keyCheck(widget, shown.text, {});
        if (shown.rect.isEmpty())
            continue;

        // Wider than its room, and not elided; or elided, and no tool tip
        // gives the whole.
        const QFontMetrics metrics = widget->fontMetrics();
        if (const auto* label = qobject_cast<const QLabel*>(widget);
            label && !label->wordWrap() && label->toolTip().isEmpty()
            && elidedToFit(shown.text, metrics, label->contentsRect().width() - 2 * label->margin()))
            add(Fault::Clipped, widget, shown.text,
                QStringLiteral("cut with \u2026 to %1 px, and no tool tip shows the whole").arg(label->contentsRect().width()));
        if (!shown.text.contains(kEllipsis) && shown.text.trimmed().size() > kTinyText) {
            if (const auto* label = qobject_cast<const QLabel*>(widget)) {
                QRect room = label->contentsRect();
                room.adjust(label->margin(), label->margin(), -label->margin(), -label->margin());
                const int needed = label->wordWrap() ? 0 : widestLine(metrics, shown.text);
                const int neededHeight = label->wordWrap() ? label->heightForWidth(label->width())
                                                           : metrics.height();
                if (needed > room.width() + 1)
                    add(Fault::Clipped, widget, shown.text,
                        QStringLiteral("needs %1 px, has %2").arg(needed).arg(room.width()));
                else if (neededHeight > (label->wordWrap() ? label->height() : room.height()) + 2)
                    add(Fault::Clipped, widget, shown.text,
                        QStringLiteral("needs %1 px high, has %2").arg(neededHeight).arg(room.height()));
                else if (const QRect drawn = inWindow(widget, window, shown.rect);
                         !keptByContainers(widget, window).contains(drawn))
                    add(Fault::Clipped, widget, shown.text,
                        QStringLiteral("cut by its container: drawn at (%1,%2 %3x%4), kept (%5,%6 %7x%8)")
                            .arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())
                            .arg(keptByContainers(widget, window).x()).arg(keptByContainers(widget, window).y())
                            .arg(keptByContainers(widget, window).width())
                            .arg(keptByContainers(widget, window).height()));
            } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
                int needed = metrics.horizontalAdvance(shown.text);
                if (!combo->itemIcon(combo->currentIndex()).isNull())
                    needed += combo->iconSize().width() + 4;
                if (needed > shown.rect.width() + 1)
                    add(Fault::Clipped, widget, shown.text,
                        QStringLiteral("needs %1 px, has %2").arg(needed).arg(shown.rect.width()));
            } else if (qobject_cast<const QLineEdit*>(widget)) {
                const int needed = metrics.horizontalAdvance(shown.text);
                // A value's line, where its glyphs are drawn.
                const QRect line(shown.rect.left(), shown.rect.center().y() - metrics.height() / 2 + 1,
                                 std::min(needed, shown.rect.width()), metrics.height() - 2);
                if (needed > shown.rect.width() + 1)
                    add(Fault::Clipped, widget, shown.text,
                        QStringLiteral("needs %1 px, has %2").arg(needed).arg(shown.rect.width()));
                else if (const QRect drawn = inWindow(widget, window, line);
                         !keptByContainers(widget, window).contains(drawn))
                    add(Fault::Clipped, widget, shown.text,
                        QStringLiteral("cut by its container: drawn at (%1,%2 %3x%4)")
                            .arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height()));
            } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
                const ButtonRoom room = buttonRoom(button);
                if (room.needed > room.contents.width() + 1)
                    add(Fault::Clipped, widget, shown.text,
                        QStringLiteral("needs %1 px, has %2").arg(room.needed).arg(room.contents.width()));
            }
        }

        TextOnScreen onScreen{widget, shown, inWindow(widget, window, shown.rect).intersected(visiblePart(widget, window)),
                              inWindow(widget, window, shown.rect).intersected(window->rect())};

        // A title that runs past the face its button draws: the face's
        // colour under the title, the page's just beyond its ends.
        const bool faced = paintsOwnTitle(widget);
        if (faced && widget->isEnabled() && onScreen.rect == inWindow(widget, window, shown.rect)) {
            const QRect& r = onScreen.rect;
            const QRect before(r.left() - 4, r.top(), 3, r.height());
            const QRect after(r.right() + 2, r.top(), 3, r.height());
            if (r.width() > 12 && pictureRect.contains(before) && pictureRect.contains(after)) {
                const auto sample = [&](const QRect& box) {
                    return modeColour(m_picture, QRect(box.topLeft() * scale, box.size() * scale));
                };
                const QRgb face = sample(QRect(r.center().x() - 3, r.top(), 7, r.height()));
                const QRgb left = sample(before);
                const QRgb right = sample(after);
                if (colourDistance(face, left) > kSameColour && colourDistance(face, right) > kSameColour)
                    add(Fault::Clipped, widget, shown.text,
                        QStringLiteral("the title runs past the button's face (%1 under it, %2 and %3 at its ends)")
                            .arg(colourName(face), colourName(left), colourName(right)));
            }
        }
        if (!onScreen.rect.isEmpty())
            texts.append(onScreen);
    }

    // Controls drawn over a text: the text's part under them is lost.
    for (const TextOnScreen& text : std::as_const(texts)) {
        for (const TextOnScreen& other : std::as_const(texts)) {
            const auto* control = other.widget;
            if (control == text.widget || !qobject_cast<const QAbstractButton*>(control)
                || control->isAncestorOf(text.widget) || text.widget->isAncestorOf(control))
                continue;
            const QRect both = text.whole.intersected(visiblePart(control, window));
            if (both.width() > kOverlapSlack && both.height() > kOverlapSlack
                && !other.whole.intersects(text.whole))
                add(Fault::Overlap, text.widget, text.shown.text,
                    QStringLiteral("covered by %1").arg(describe(control, other.shown.text)));
        }
    }

    // Texts on texts: pairs where neither widget holds the other.
    for (int i = 0; i < texts.size(); ++i) {
        for (int j = i + 1; j < texts.size(); ++j) {
            const TextOnScreen& a = texts[i];
            const TextOnScreen& b = texts[j];
            if (a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget))
                continue;
            const QRect both = a.rect.intersected(b.rect);
            if (both.width() > kOverlapSlack && both.height() > kOverlapSlack)
                add(Fault::Overlap, a.widget, a.shown.text,
                    QStringLiteral("under %1").arg(describe(b.widget, b.shown.text)));
        }
    }

    // Contrast, read from the picture; disabled controls are held to the
    // lower bound. A box of one colour holds no text the user sees there
    // (covered by another view, or drawn elsewhere by its own painting).
    for (const TextOnScreen& text : std::as_const(texts)) {
        if (const auto* field = qobject_cast<const QLineEdit*>(text.widget); field && !field->isReadOnly())
            continue;
        const QRect box = text.rect.intersected(pictureRect);
        if (box.width() < 3 || box.height() < 3)
            continue;
        const QRect pixels(box.topLeft() * scale, box.size() * scale);
        const auto [ink, background] = textAndBackground(m_picture, pixels);
        const double ratio = contrastRatio(ink, background);
        if (ratio < kNothingDrawn) {
            // A label that draws its words when painted alone, and none of
            // them in the window: a view lies over it.
            if (qobject_cast<const QLabel*>(text.widget)) {
                QWidget* widget = const_cast<QWidget*>(text.widget);
                const QPoint own = widget->mapFrom(window, box.topLeft());
                const QImage alone = widget->grab(QRect(own, box.size())).toImage().convertToFormat(QImage::Format_RGB32);
                const auto [aloneInk, aloneBackground] =
                    textAndBackground(alone, QRect(QPoint(0, 0), alone.size()));
                if (contrastRatio(aloneInk, aloneBackground) >= 1.5)
                    add(Fault::Hidden, text.widget, text.shown.text,
                        QStringLiteral("drawn alone as %1 on %2, the window shows %3 there")
                            .arg(colourName(aloneInk), colourName(aloneBackground), colourName(background)));
            }
            continue;
        }
        // Controls that paint their own title may use another font than
        // their own: the glyphs' drawn height tells its size then.
        int pixelSize = text.shown.pixelSize;
        if (paintsOwnTitle(text.widget)) {
            const QRect own = visiblePart(text.widget, window).intersected(pictureRect);
            const QRect ownPixels(own.topLeft() * scale, own.size() * scale);
            pixelSize = std::max(pixelSize, int(inkHeight(m_picture, ownPixels, ink, background) / scale / kCapHeight));
        }
        const double bound = pixelSize >= kLargeText || !text.widget->isEnabled() ? kLargeOrDisabledBound : kTextBound;
        if (ratio < bound)
            add(Fault::LowContrast, text.widget, text.shown.text,
                QStringLiteral("%1 on %2: %3:1, under %4:1")
                    .arg(colourName(ink), colourName(background)).arg(ratio, 0, 'f', 2).arg(bound, 0, 'f', 1));
    }

    // Windows of their own that belong to this one (hints, bubbles) stay
    // inside it and are read as windows of their own; the picture kept
    // shows them where they are.
    if (m_options.withSatellites) {
        const QRect frame(window->mapToGlobal(QPoint(0, 0)), window->size());
        QList<QWidget*> satellites;
        const auto topLevels = QApplication::topLevelWidgets();
        for (QWidget* other : topLevels) {
            if (other != window && other->isVisible() && other->parentWidget()
                && other->parentWidget()->window() == window)
                satellites.append(other);
        }
        QImage composed = m_picture;
        for (QWidget* other : std::as_const(satellites)) {
            const QRect place(other->mapToGlobal(QPoint(0, 0)), other->size());
            if (!frame.contains(place))
                add(Fault::OutsideWindow, other, shownText(other).text,
                    QStringLiteral("at (%1,%2 %3x%4), the window at (%5,%6 %7x%8)")
                        .arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height())
                        .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
            Options own = m_options;
            own.withSatellites = false;
            PageWalkChecker inner(own);
            findings.append(inner.check(other));
            QPainter painter(&composed);
            painter.drawPixmap(QPoint(place.topLeft() - frame.topLeft()) * scale, other->grab());
        }
        m_picture = composed;
    }
    return findings;
}

} // namespace walk
