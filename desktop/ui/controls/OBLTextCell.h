#pragma once
// What the table's text cells share: the text of the row's index drawn on
// one line in the cell's title rectangle, vertically centred by the height
// of the text; the whole text over the row when it does not fit (shown on
// the tool-tip event); and the look of the field that edits it.
//
// Rectangles are in the table's viewport (y down). The text, colour and font
// of a row come from the model's display, foreground and font roles where it
// has them, else from the cell.
#include "OBLCellExpansion.h"

#include <QStyledItemDelegate>

class OBLTextCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Hit-test results, as bits.
    static constexpr int hitNone = 0;
    static constexpr int hitContentArea = 1;
    static constexpr int hitEditableTextArea = 2;
    static constexpr int hitTrackableArea = 4;

    explicit OBLTextCell(QObject* parent = nullptr);

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& colour) { m_textColor = colour; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& colour) { m_backgroundColor = colour; }
    bool drawsBackground() const { return m_drawsBackground; }
    void setDrawsBackground(bool draws) { m_drawsBackground = draws; }
    bool exteriorFocusRing() const { return m_exteriorFocusRing; }
    QFont font() const { return m_font; }
    void setFont(const QFont& font) { m_font = font; }
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }

    QString stringValue(const QModelIndex& index) const;
    QColor textColorFor(const QModelIndex& index) const;
    QFont fontFor(const QModelIndex& index) const;

    virtual QRectF titleRectForBounds(const QRectF& frame, const QModelIndex& index) const;
    // The attributes of the expansion text in the given colour.
    virtual OBLTextAttributes attributes(const QColor& colour) const;
    // Centred over the cell, just above it, when the text is wider than the
    // cell; the null rectangle (no expansion) otherwise.
    virtual QRectF expansionFrameWithFrame(const QRectF& frame, const QModelIndex& index) const;
    // The text the expansion shows.
    virtual QString expansionString(const QString& text) const { return text; }
    // What a click at the point (viewport) meets; the highlight is the row's.
    virtual int hitTestForEvent(const QPointF& point, const QRectF& frame, const QModelIndex& index,
                                bool highlighted) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    // Whether a selected row's cell fills itself with the highlight colour.
    virtual bool fillsHighlight() const { return false; }
    // The title's x and width within the frame.
    virtual void horizontalTitleSpan(const QRectF& frame, qreal& x, qreal& width) const;
    virtual qreal textHeightFor(const QModelIndex& index) const;
    qreal textWidthFor(const QModelIndex& index) const;
    void drawTitle(QPainter& painter, const QRectF& rect, const QModelIndex& index, bool highlighted) const;

private:
    // Editing changes these for good (see createEditor).
    mutable QColor m_textColor = Qt::black;
    mutable QColor m_backgroundColor = Qt::white;
    mutable bool m_drawsBackground = false;
    mutable bool m_exteriorFocusRing = false;
    QFont m_font;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};
