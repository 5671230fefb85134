#include "QVSyncButnToolTipViewController.h"

#include "HubrixConstants.h"
#include "OBLLocalization.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QWidget>

namespace {

constexpr int tipTextInset = 8;

} // namespace

QVSyncButnToolTipViewController::QVSyncButnToolTipViewController() = default;

QVSyncButnToolTipViewController::~QVSyncButnToolTipViewController() = default;

std::unique_ptr<QWidget> QVSyncButnToolTipViewController::loadView()
{
    auto widget = std::make_unique<QWidget>();
    widget->setAutoFillBackground(true);
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, QColor(40, 175, 225));
    widget->setPalette(colours);
    widget->resize(210, 27);
    m_discripField = new QLabel(widget.get());
    m_discripField->setWordWrap(true);
    QFont font = m_discripField->font();
    font.setPointSize(13);
    m_discripField->setFont(font);
    m_discripField->setStyleSheet(QStringLiteral("color: white"));
    m_discripField->setText(OBLLocalization::localizedString(QStringLiteral("Tips_For_SyncSettingChange"), {},
                                                             QStringLiteral("Hit the sync button here to start")));
    widget->installEventFilter(this);
    return widget;
}

bool QVSyncButnToolTipViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && m_discripField && watched == m_discripField->parentWidget()) {
        const QWidget* panel = m_discripField->parentWidget();
        m_discripField->setGeometry(tipTextInset, tipTextInset, panel->width() - 2 * tipTextInset,
                                    panel->height() - 2 * tipTextInset);
    }
    return OBLViewController::eventFilter(watched, event);
}

QLabel* QVSyncButnToolTipViewController::discripField()
{
    view();
    return m_discripField;
}

void QVSyncButnToolTipViewController::adjustViewHeight()
{
    QWidget* panel = view();
    const QFont systemFont = m_discripField->font(); // the system font at 13 points
    const qreal fieldWidth = panel->width() - 2 * tipTextInset;
    const qreal height =
        HubrixConstants::heightOfString(m_discripField->text(), &systemFont, fieldWidth) + 22;
    panel->setGeometry(0, 0, panel->width(), int(height));
    m_discripField->setGeometry(tipTextInset, tipTextInset, int(fieldWidth), int(height) - 2 * tipTextInset);
}
