#include "PCSwitchCell.h"

#include "NSImage_Utility.h"
#include "OBLLocalization.h"

#include <QFontMetricsF>
#include <QLocale>

namespace {

PCAttributedTitle labelAttributes(const QString& text, const QColor& colour, int size)
{
    QFont font;
    font.setPixelSize(size);
    return PCAttributedTitle{text, colour, font, Qt::AlignHCenter, false};
}

} // namespace

PCSwitchCell::PCSwitchCell()
    : m_switchOnImage(imageNamed_2(QStringLiteral("icon_sync_on")))
    , m_switchOffImage(imageNamed_2(QStringLiteral("icon_sync_off")))
    , m_switchDisableImage(imageNamed_2(QStringLiteral("icon_sync_disable")))
    , m_switchOnDisableImage(imageNamed_2(QStringLiteral("icon_sync_on_disable")))
{
    const QStringList languages = QLocale().uiLanguages();
    const bool greek = !languages.isEmpty() && QLocale(languages.first()).language() == QLocale::Greek;
    const auto label = greek ? &PCSwitchCell::attributesToSmall : &PCSwitchCell::attributes;
    const QString enable = OBLLocalization::localizedString(QStringLiteral("Enable"));
    const QString disable = OBLLocalization::localizedString(QStringLiteral("Disable"));
    m_onTitle = label(enable, lightColor());
    m_onHighlightTitle = label(enable, highlightColor());
    m_offTitle = label(disable, lightColor());
    m_onDisableTitle = label(enable, disabledColor());
    m_offDisableTitle = label(disable, disabledColor());
}

PCAttributedTitle PCSwitchCell::attributes(const QString& text, const QColor& colour)
{
    return labelAttributes(text, colour, 11);
}

PCAttributedTitle PCSwitchCell::attributesToSmall(const QString& text, const QColor& colour)
{
    return labelAttributes(text, colour, 8);
}

QImage PCSwitchCell::imageFor(bool enabled, int state) const
{
    if (enabled)
        return state == 1 ? m_switchOnImage : m_switchOffImage;
    return state == 1 ? m_switchOnDisableImage : m_switchDisableImage;
}

std::pair<PCAttributedTitle, PCAttributedTitle> PCSwitchCell::labelsFor(bool enabled, int state) const
{
    if (!enabled)
        return {m_offDisableTitle, m_onDisableTitle};
    return {m_offTitle, state == 1 ? m_onHighlightTitle : m_onTitle};
}

void PCSwitchCell::drawImage(QPainter& painter, const QRectF& frame, bool enabled, int state) const
{
    drawButtonImage(painter, frame, imageFor(enabled, state));
}

QRectF PCSwitchCell::drawTitle(QPainter& painter, const QRectF& frame, bool enabled, int state,
                               const QFont& controlFont) const
{
    const QFontMetricsF metrics(m_onTitle.font.value_or(controlFont));
    const qreal top = frame.y() + (frame.height() - metrics.height()) / 2;
    const QRectF left(frame.x(), top, frame.width() / 2, metrics.height());
    const QRectF right(frame.x() + frame.width() / 2, top, frame.width() / 2, metrics.height());
    const auto [off, on] = labelsFor(enabled, state);
    drawAttributedTitle(painter, left, off, controlFont);
    drawAttributedTitle(painter, right, on, controlFont);
    return frame;
}

void PCSwitchCell::drawWithFrame(QPainter& painter, const QRectF& frame, bool enabled, int state,
                                 const QFont& controlFont) const
{
    drawImage(painter, frame, enabled, state);
    drawTitle(painter, frame, enabled, state, controlFont);
}
