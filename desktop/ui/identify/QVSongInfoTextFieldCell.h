#pragma once
// A single-line text cell of the song-information table: its text sits
// vertically centred 4 points from the left, editing happens in the same
// place with black text on white, and a text wider than its cell shows in
// full in a tool tip centred above it.
#include <QColor>
#include <QFont>
#include <QStyledItemDelegate>

class QVSongInfoTextFieldCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    struct Attributes
    {
        QColor foreground;
        QFont font;
        Qt::Alignment alignment;
    };

    explicit QVSongInfoTextFieldCell(QObject* parent = nullptr);

    // A positive margin narrows the title from the right.
    qint64 rightMargin() const { return m_rightMargin; }
    void setRightMargin(qint64 margin) { m_rightMargin = margin; }
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color) { m_textColor = color; }
    QFont font() const { return m_font; }
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }

    // Where the text is drawn and edited inside a cell's bounds.
    QRectF titleRectForBounds(const QRectF& bounds, const QString& text) const;
    // The tool tip's frame for a clipped text; a null rectangle when the
    // text fits (or there is none).
    QRectF expansionFrameWithFrame(const QRectF& frame, const QString& text) const;
    // How the tool tip's text is drawn and measured.
    Attributes attributes(const QColor& color) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    qint64 m_rightMargin = 0;
    QColor m_textColor = Qt::black;
    QFont m_font;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};
