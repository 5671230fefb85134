#pragma once
// The painter of the sync on/off switches: the switch artwork, and over it
// the "off" label on the left half and the "on" label on the right, which
// alone turns green, and only while the switch is on.
#include "PCButtonCell.h"

#include <utility>

class PCSwitchCell
{
public:
    PCSwitchCell();

    QImage switchOnImage() const { return m_switchOnImage; }
    void setSwitchOnImage(const QImage& image) { m_switchOnImage = image; }
    QImage switchOffImage() const { return m_switchOffImage; }
    void setSwitchOffImage(const QImage& image) { m_switchOffImage = image; }
    QImage switchDisableImage() const { return m_switchDisableImage; }
    void setSwitchDisableImage(const QImage& image) { m_switchDisableImage = image; }
    QImage switchOnDisableImage() const { return m_switchOnDisableImage; }
    void setSwitchOnDisableImage(const QImage& image) { m_switchOnDisableImage = image; }

    PCAttributedTitle onTitle() const { return m_onTitle; }
    void setOnTitle(const PCAttributedTitle& title) { m_onTitle = title; }
    PCAttributedTitle onHighlightTitle() const { return m_onHighlightTitle; }
    void setOnHighlightTitle(const PCAttributedTitle& title) { m_onHighlightTitle = title; }
    PCAttributedTitle offTitle() const { return m_offTitle; }
    void setOffTitle(const PCAttributedTitle& title) { m_offTitle = title; }
    PCAttributedTitle onDisableTitle() const { return m_onDisableTitle; }
    void setOnDisableTitle(const PCAttributedTitle& title) { m_onDisableTitle = title; }
    PCAttributedTitle offDisableTitle() const { return m_offDisableTitle; }
    void setOffDisableTitle(const PCAttributedTitle& title) { m_offDisableTitle = title; }

    // The label looks at 11 points, and at 8 for languages with long words.
    static PCAttributedTitle attributes(const QString& text, const QColor& colour);
    static PCAttributedTitle attributesToSmall(const QString& text, const QColor& colour);

    static QColor lightColor() { return QColor(243, 241, 241); }
    static QColor highlightColor() { return QColor(129, 190, 50); }
    static QColor disabledColor() { return QColor(172, 172, 172); }

    // State 1 is on; any other is off.
    QImage imageFor(bool enabled, int state) const;
    void drawImage(QPainter& painter, const QRectF& frame, bool enabled, int state) const;
    // The labels of the left ("off") and right ("on") halves.
    std::pair<PCAttributedTitle, PCAttributedTitle> labelsFor(bool enabled, int state) const;
    // The two labels; returns the frame as given.
    QRectF drawTitle(QPainter& painter, const QRectF& frame, bool enabled, int state, const QFont& controlFont) const;
    void drawWithFrame(QPainter& painter, const QRectF& frame, bool enabled, int state,
                       const QFont& controlFont) const;

private:
    QImage m_switchOnImage;
    QImage m_switchOffImage;
    QImage m_switchDisableImage;
    QImage m_switchOnDisableImage;
    PCAttributedTitle m_onTitle;
    PCAttributedTitle m_onHighlightTitle;
    PCAttributedTitle m_offTitle;
    PCAttributedTitle m_onDisableTitle;
    PCAttributedTitle m_offDisableTitle;
};
