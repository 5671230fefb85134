#pragma once
// A line of underlined text that runs an action, like a link in a web page:
// a pointing hand over it, and a frame fitted to the text (keeping its left
// edge, centre or right edge by the title's alignment).
#include "PCButtonCell.h"
#include "PCTrackingButton.h"

class PCLinkButton : public PCTrackingButton
{
    Q_OBJECT
public:
    explicit PCLinkButton(QWidget* parent = nullptr);

    // An invalid colour draws the system blue.
    void setTitle(const QString& title, const QFont& font, const QColor& titleColor);
    PCAttributedTitle linkAttributes() const;
    PCAttributedTitle normalString() const { return m_normalString; }
    void changeFrame();
    void clearData();

    // 0 left, 1 right, 2 centred.
    int alignment() const { return m_alignment; }
    void setAlignment(int alignment) { m_alignment = alignment; }

    QSize sizeHint() const override;

    static QColor systemBlue() { return QColor(0, 122, 255); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PCAttributedTitle m_normalString;
    QFont m_titleFont;
    QColor m_titleColor;
    int m_alignment = 0;
};
