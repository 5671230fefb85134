#pragma once
// A text button of the older window tree that shows its title in three
// colourings (normal, checked, hover: hovering shows the checked colours)
// and reacts only to the mouse over the title text: clicks beside it do
// nothing.
#include "PCButtonCell.h"
#include "PCTextColours.h"
#include "PCTrackingButton.h"

#include <QColor>
#include <QFont>

class PCTitleButton : public PCTrackingButton
{
    Q_OBJECT
public:
    explicit PCTitleButton(QWidget* parent = nullptr);

    // Also the menus' defaults.
    static QColor defaultNormalColor() { return QColor(48, 48, 48); }
    static QColor defaultHighlightColor() { return PCTextColours::blue(); }

    // Either may be invalid (the default); they apply from the next setTitle.
    void setTitleColor(const QColor& normal, const QColor& highlight);
    // Alignment 0 left, 1 right, 2 centre; others are left.
    void setTitle(const QString& text, const QFont& font, int alignment);
    // 0 off, 1 on; other states keep the title shown.
    void setState(int state);
    QRectF titleRect() const;
    bool isInTitle(const QPointF& point) const { return titleRect().contains(point); }

    bool isNormal() const { return m_isNormal; }
    void setIsNormal(bool value) { m_isNormal = value; }
    bool isAutoResize() const { return m_isAutoResize; }
    void setIsAutoResize(bool value) { m_isAutoResize = value; }

    const PCAttributedTitle& normalString() const { return m_normalString; }
    const PCAttributedTitle& checkedString() const { return m_checkedString; }
    const PCAttributedTitle& hoverString() const { return m_hoverString; }
    // The title shown now.
    const PCAttributedTitle& attributedTitle() const { return m_shown; }

protected:
    bool acceptsPress(const QPointF& point) const override;
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showPointer(const QPointF& point);
    void showRest();

    PCAttributedTitle m_normalString;
    PCAttributedTitle m_checkedString;
    PCAttributedTitle m_hoverString;
    PCAttributedTitle m_shown;
    QFont m_titleFont;
    int m_titleAlignment = 0;
    QColor m_normalColor;
    QColor m_highlightColor;
    bool m_isNormal = false;
    bool m_isAutoResize = false;
};
