#include "PCEditViewController.h"

#include "HubrixConstants.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>
#include <QWidget>

namespace {

void editSetTextColor(QLineEdit* field, const QColor& color)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::WindowText, color);
    field->setPalette(palette);
}

} // namespace

PCEditViewController::PCEditViewController() = default;

PCEditViewController::~PCEditViewController()
{
    if (m_registObserver && m_view) {
        m_view->removeEventFilter(this);
        disconnect(m_view, nullptr, this, nullptr);
    }
    if (m_editField)
        m_editField->removeEventFilter(this);
}

std::unique_ptr<PCEditViewController> PCEditViewController::copy() const
{
    auto editor = std::make_unique<PCEditViewController>();
    editor->setEditDelegate(m_editDelegate);
    editor->setBoldFont(m_boldFont);
    editor->setEditable(m_editable);
    return editor;
}

QWidget* PCEditViewController::view()
{
    if (!m_view)
        loadView();
    return m_view;
}

PCMouseDownTextField* PCEditViewController::stringField()
{
    view();
    return m_stringField;
}

PCFocusTextField* PCEditViewController::editField()
{
    if (view() && !m_editField)
        makeEditField();
    return m_editField;
}

void PCEditViewController::loadView()
{
    m_ownedView = std::make_unique<QWidget>();
    m_view = m_ownedView.get();
    m_view->setObjectName(nibName());
    // A parent that takes the view owns it from then on.
    connect(m_view, &QObject::destroyed, this, [this] { m_ownedView.release(); });
    m_view->installEventFilter(this);
    m_ownedView->resize(120, 20);

    m_stringField = new PCMouseDownTextField(m_view); // children owned by the view
    m_stringField->setObjectName(QStringLiteral("stringField"));
    m_stringField->setReadOnly(true);
    m_stringField->setFrame(false);
    m_stringField->setFocusPolicy(Qt::NoFocus);
    m_stringField->setAttribute(Qt::WA_TranslucentBackground);
    // The label's panel is see-through. A palette says so without a style
    // sheet, whose style every label of a grid would be polished and drawn
    // through.
    QPalette clear = m_stringField->palette();
    clear.setBrush(QPalette::Base, Qt::transparent);
    m_stringField->setPalette(clear);
    m_stringField->setMouseDelegate(this);

    m_registObserver = true;
    // The label keeps its start in sight and cuts off the tail.
    m_stringField->setCursorPosition(0);
    editSetTextColor(m_stringField, m_textColor);
    updateFont();
}

// A grid shows hundreds of names and edits one at a time: the edit field
// is made when it is first asked for, with what the label was given.
void PCEditViewController::makeEditField()
{
    m_editField = new PCFocusTextField(m_view);
    m_editField->setObjectName(QStringLiteral("editField"));
    m_editField->setFocusDelegate(this);
    m_editField->installEventFilter(this);
    m_editField->hide();
    editSetTextColor(m_editField, m_textColor);
    if (m_alignment)
        m_editField->setAlignment(*m_alignment);
    m_editField->setText(m_editText);
    m_editField->setToolTip(toolTipFor(m_editText));
    m_editField->setGeometry(m_view->rect());
    updateFont(m_editField);
}

QFont PCEditViewController::fittedFont(const QString& text, const QRectF& rect) const
{
    return labelFont(text, rect, m_boldFont);
}

QFont PCEditViewController::labelFont(const QString& text, const QRectF& rect, bool bold)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setBold(bold);
    font.setPixelSize(qRound(fontSizeToFitRect(text, rect, bold)));
    return font;
}

namespace {

// What the editors of a grid have worked out so far, shared by all of them
// (main thread only): each tile has its own editor, and a new one would
// otherwise try its sizes from the smallest up.
struct FittedSize
{
    QString text;
    qreal height = 0;
    QString fontKey;
    int size = 0;
};

std::optional<FittedSize>& lastFittedSize()
{
    static std::optional<FittedSize> last;
    return last;
}

// A single line is as tall as the largest ascent and descent of the faces
// that draw its glyphs: the font's own, and the fallback faces chosen for the
// glyphs it lacks (a CJK or emoji name is drawn partly by another face, of
// other line heights). A size found for one text holds for every other text
// drawn by the same faces in the same field, so the sizes are keyed by font,
// height and those faces.
QHash<QString, int>& fittedSizes()
{
    static QHash<QString, int> sizes;
    return sizes;
}

// The faces that draw the text at the font's size, in a stable order; a
// text that makes no glyph (nothing, or blanks only) is its own key.
QString facesKey(const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont face = run.rawFont();
        faces.append(face.familyName() + QLatin1Char('/') + face.styleName());
    }
    if (faces.isEmpty())
        return QStringLiteral("text:") + text;
    faces.sort();
    faces.removeDuplicates();
    return faces.join(QLatin1Char('|'));
}

} // namespace

qreal PCEditViewController::calcFontSizeToFitRect(const QString& text, const QRectF& rect) const
{
    return fontSizeToFitRect(text, rect, m_boldFont);
}

qreal PCEditViewController::fontSizeToFitRect(const QString& text, const QRectF& rect, bool bold)
{
    const float limit = float(rect.height());
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setBold(bold);
    const QString fontKey = font.key();
    std::optional<FittedSize>& last = lastFittedSize();
    if (last && last->height == rect.height() && last->fontKey == fontKey && last->text == text)
        return last->size;
    const QString key = fontKey + QLatin1Char('@') + QString::number(rect.height()) + QLatin1Char('@')
                        + facesKey(font, text);
    if (const auto found = fittedSizes().constFind(key); found != fittedSizes().cend()) {
        last = FittedSize{text, rect.height(), fontKey, *found};
        return *found;
    }
    // The first size whose line is taller than the field, from the smallest
    // up: a line's height does not always grow with its size (each face
    // rounds its metrics at every size), so no size is skipped.
    int size = smallestTriedSize;
    for (; size <= largestTriedSize; ++size) {
        font.setPixelSize(size);
        if (QFontMetricsF(font).boundingRect(QRectF(), Qt::TextSingleLine, text).height() > limit)
            break;
    }
    // One below the largest size that fits.
    last = FittedSize{text, rect.height(), fontKey, size - 2};
    fittedSizes().insert(key, size - 2);
    return size - 2;
}

void PCEditViewController::updateFont(QLineEdit* field)
{
    if (!field)
        return;
    // Asked again on every show and resize of a tile's editor; a font set
    // anew lays the field's text out again. The label is fitted to the
    // whole name, not to what of it is shown.
    const bool label = field == m_stringField;
    const QFont font = fittedFont(label ? m_labelText : field->text(), field->rect());
    if (field->font() != font)
        field->setFont(font);
    if (label)
        showLabelText();
}

// The label shows as much of the whole name as its width holds, cut with
// "…"; the rename editor and the tool tip have the whole name.
void PCEditViewController::showLabelText()
{
    // A line field keeps two points free at each end of its text.
    const int room = m_stringField->contentsRect().width() - 4;
    const QString shown = m_stringField->fontMetrics().elidedText(m_labelText, Qt::ElideRight, room);
    if (m_stringField->text() != shown)
        m_stringField->setText(shown);
    if (m_stringField->cursorPosition() != 0)
        m_stringField->setCursorPosition(0);
}

void PCEditViewController::updateFont()
{
    if (!view())
        return;
    for (QLineEdit* field : {static_cast<QLineEdit*>(m_stringField.data()), static_cast<QLineEdit*>(m_editField.data())}) {
        if (!field)
            continue;
        if (field->geometry() != m_view->rect())
            field->setGeometry(m_view->rect());
        updateFont(field);
    }
}

bool PCEditViewController::showToolTip(const QString& text)
{
    if (text.trimmed().isEmpty() || !stringField())
        return false;
    const QFont font = fittedFont(text, m_stringField->rect());
    return HubrixConstants::widthOfString(text, &font) >= m_stringField->width();
}

QString PCEditViewController::toolTipFor(const QString& text)
{
    // A reused tile gets the same name again and again: its tip is known
    // while the label keeps its width.
    if (!m_lastTip || m_lastTip->text != text || m_lastTip->width != m_stringField->width())
        m_lastTip = ToolTip{text, m_stringField->width(), showToolTip(text) ? text : QString()};
    return m_lastTip->tip;
}

void PCEditViewController::setStringFiledValue(const QString& text)
{
    if (!stringField())
        return;
    m_labelText = text;
    updateFont(m_stringField);
    // A shorter name must not keep showing the old one as its tip.
    const QString tip = toolTipFor(text);
    if (m_stringField->toolTip() != tip)
        m_stringField->setToolTip(tip);
}

void PCEditViewController::setEditFieldValue(const QString& text)
{
    if (!view())
        return;
    m_editText = text;
    if (!m_editField)
        return;
    m_editField->setText(text);
    m_editField->setToolTip(toolTipFor(text));
}

void PCEditViewController::setStringValue(const QString& text)
{
    setStringFiledValue(text);
    setEditFieldValue(text);
}

void PCEditViewController::setAlignment(Qt::Alignment alignment)
{
    if (!view())
        return;
    m_alignment = alignment | Qt::AlignVCenter;
    m_stringField->setAlignment(*m_alignment);
    if (m_editField)
        m_editField->setAlignment(*m_alignment);
}

void PCEditViewController::setTextColor(const QColor& color)
{
    if (!view())
        return;
    m_textColor = color;
    editSetTextColor(m_stringField, color);
    if (m_editField)
        editSetTextColor(m_editField, color);
}

void PCEditViewController::mouseDown(PCMouseDownTextField* field)
{
    (void)field;
    if (!m_editable || m_editing || !view())
        return;
    if (!m_editField)
        makeEditField();
    m_editing = true;
    m_stringField->hide();
    m_editField->setText(m_labelText);
    m_editField->show();
    m_editField->setFocus(Qt::MouseFocusReason);
    m_editField->selectAll();
    if (m_editDelegate && m_editDelegate->answersEditBegin())
        m_editDelegate->editBegin(this);
}

bool PCEditViewController::insertNewline()
{
    if (!m_editing || m_editField->text().isEmpty())
        return false;
    controlTextDidEndEditing();
    return true;
}

void PCEditViewController::cancelOperation()
{
    if (!m_editing)
        return;
    m_editField->setText(m_labelText);
    controlTextDidEndEditing();
}

void PCEditViewController::showLabel()
{
    m_editField->hide();
    m_stringField->show();
}

void PCEditViewController::controlTextDidEndEditing()
{
    if (!m_editing)
        return;
    // Cleared first: hiding the focused field ends the edit once more.
    m_editing = false;
    showLabel();
    const QString typed = m_editField->text();
    if (typed == m_labelText)
        return;
    QPointer<PCEditViewController> self(this);
    const bool taken = m_editDelegate && m_editDelegate->answersEditDidCommit()
        && m_editDelegate->editDidCommit(this, typed);
    if (!self)
        return;
    if (taken)
        setStringFiledValue(typed);
    else
        setEditFieldValue(m_labelText);
}

bool PCEditViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        updateFont();
    } else if (watched == m_editField && m_editing) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                insertNewline();
                return true; // the single-line field has nothing else to do with it
            }
            if (key->key() == Qt::Key_Escape) {
                cancelOperation();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            controlTextDidEndEditing();
        }
    }
    return QObject::eventFilter(watched, event);
}
