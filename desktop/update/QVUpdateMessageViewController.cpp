#include "QVUpdateMessageViewController.h"

#include "OBLLocalization.h"
#include "QVMainViewController.h"

QVUpdateMessageViewController::QVUpdateMessageViewController(QString title, int style, QString message)
    : m_title(std::move(title)), m_messageStyle(style), m_message(std::move(message))
{
    setUuid(QVMainViewController::createUUID());
}

std::optional<OBLPresenter::MessageBox> QVUpdateMessageViewController::presenterMessageBox() const
{
    OBLPresenter::MessageBox box;
    box.key = m_title;
    box.title = m_title;
    box.text = m_message;
    box.cancelResult = ResultCancel;
    box.defaultResult = ResultOK;
    if (m_messageStyle & 0x01)
        box.buttons.append({OBLLocalization::localizedString(QStringLiteral("IDS_Update_Update")), ResultOK});
    if (m_messageStyle & 0x02)
        box.buttons.append({OBLLocalization::localizedString(QStringLiteral("IDS_Update_Remind")), ResultCancel});
    return box;
}
