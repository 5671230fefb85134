#pragma once
// A text-only toggle button: dark grey, blue while the pointer is over it.
// The coloured titles are rebuilt at every setTitle, keeping the hover look.
#include "PCButtonCell.h"
#include "PCTrackingButton.h"

class PCStdTitleButton : public PCTrackingButton
{
    Q_OBJECT
public:
    explicit PCStdTitleButton(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }

    bool isHover() const { return m_isHover; }
    // Does not redraw.
    void setIsHover(bool value) { m_isHover = value; }

    PCAttributedTitle attributedTitle() const { return m_shown; }
    PCAttributedTitle normalString() const { return m_normalString; }
    PCAttributedTitle hoverString() const { return m_hoverString; }

    static QColor hoverColor() { return QColor(40, 175, 225); }
    static QColor normalColor() { return QColor(48, 48, 48); }
    // The title's colour on a dark ground (the older window's title bar).
    static QColor normalColorOnDark() { return QColor(240, 242, 244); }
    // The colour of the title when the pointer is not over it; takes effect
    // at the next setTitle.
    void setNormalTitleColor(const QColor& color) { m_normalColor = color; }

protected:
    void buttonEvent(PCButtonEvent event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showTitle(const PCAttributedTitle& title);

    Qt::Alignment m_alignment = Qt::AlignHCenter;
    bool m_isHover = false;
    QColor m_normalColor = normalColor();
    PCAttributedTitle m_normalString;
    PCAttributedTitle m_hoverString;
    PCAttributedTitle m_shown;
};
