#pragma once
// A main module tab of the tab bar (Home, Music, Gallery, Files): a large
// title, white, blue while selected, light grey while disabled, with an
// underline strip under the selected tab. Only a press on the title itself
// toggles it.
#include "PCMainTitleButtonCell.h"
#include "PCTrackingButton.h"

class PCMainTitleButton : public PCTrackingButton
{
    Q_OBJECT
public:
    explicit PCMainTitleButton(QWidget* parent = nullptr);

    PCMainTitleButtonCell& cell() { return m_cell; }
    const PCMainTitleButtonCell& cell() const { return m_cell; }

    // Either may be invalid (white, blue); they apply from the next setTitle.
    void setTitleColor(const QColor& normal, const QColor& highlight);
    // Alignment 0 left, 1 right, 2 centred.
    void setTitle(const QString& title, const QFont& font, int alignment);
    // 0 off, 1 on; other states keep the title.
    void setState(int state);
    // Whether the underline slices are loaded.
    void loadImage(bool selected);

    QRectF titleRect() const;
    bool isInTitle(const QPointF& point) const;

    bool isNormal() const { return m_isNormal; }
    void setIsNormal(bool value) { m_isNormal = value; }
    bool isAutoResize() const { return m_isAutoResize; }
    void setIsAutoResize(bool value) { m_isAutoResize = value; }

    PCAttributedTitle attributedTitle() const { return m_cell.attributedTitle(); }
    PCAttributedTitle normalString() const { return m_normalString; }
    PCAttributedTitle checkedString() const { return m_checkedString; }
    PCAttributedTitle disabelString() const { return m_disabelString; }
    PCAttributedTitle hoverString() const { return m_hoverString; }

    static QColor defaultHighlightColor() { return QColor(40, 175, 225); }
    static QColor disabledColor() { return QColor(168, 168, 168); }

protected:
    bool acceptsPress(const QPointF& point) const override;
    void buttonEvent(PCButtonEvent event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PCMainTitleButtonCell m_cell;
    PCAttributedTitle m_disabelString;
    PCAttributedTitle m_normalString;
    PCAttributedTitle m_checkedString;
    PCAttributedTitle m_hoverString;
    QFont m_titleFont;
    int m_titleAlignment = 0;
    QColor m_normalColor;
    QColor m_highlightColor;
    bool m_isNormal = false;
    bool m_isAutoResize = false;
};
