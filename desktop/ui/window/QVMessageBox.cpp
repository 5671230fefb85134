#include "QVMessageBox.h"

#include "HubrixAppDelegate.h"
#include "OBLSingleton.h"
#include "QVMessageViewController.h"

std::shared_ptr<QVMessageBox> QVMessageBox::sharedQVMessageBox()
{
    return OBLSingleton<QVMessageBox>::instance();
}

int QVMessageBox::messageBox(const QString& title, int style, const QString& message, const QString& windowIdKey)
{
    return show(title, style, false, message, {}, windowIdKey);
}

int QVMessageBox::messageBoxIsSmaller(const QString& title, int style, bool isSmaller, const QString& message,
                                      const QString& windowIdKey)
{
    return show(title, style, isSmaller, message, {}, windowIdKey);
}

int QVMessageBox::messageBoxOkButnTitle(const QString& title, int style, const QString& message,
                                        const QString& okButnTitle, const QString& windowIdKey)
{
    return show(title, style, false, message, okButnTitle, windowIdKey);
}

int QVMessageBox::show(const QString& title, int style, bool isSmaller, const QString& message,
                       const QString& okButnTitle, const QString& windowIdKey)
{
    const auto dialog =
        OBLViewController::make<QVMessageViewController>(title, style, message, windowIdKey, isSmaller, okButnTitle);
    const QString oldUUID = getObjectFromMessageUUID(windowIdKey);
    addObjectIntoMessageUUID(windowIdKey, dialog->uuid());
    if (HubrixAppDelegate* delegate = HubrixAppDelegate::appDelegate())
        delegate->runModalWindowWithViewCtrl(dialog, oldUUID, false);
    else
        // No application delegate (a tool or a test of one part): the box
        // is only answered.
        dialog->setMessageResult(OBLPresenter::shared()->showMessageBox(*dialog->presenterMessageBox()));
    {
        const std::scoped_lock lock(m_mutex);
        if (m_messageUUIDs.value(windowIdKey) == dialog->uuid())
            m_messageUUIDs.remove(windowIdKey);
    }
    return dialog->messageResult();
}

QString QVMessageBox::getObjectFromMessageUUID(const QString& key) const
{
    const std::scoped_lock lock(m_mutex);
    return m_messageUUIDs.value(key);
}

void QVMessageBox::addObjectIntoMessageUUID(const QString& key, const QString& uuid)
{
    const std::scoped_lock lock(m_mutex);
    m_messageUUIDs.insert(key, uuid);
}

void QVMessageBox::removeObjectFromMessageUUID(const QString& key)
{
    const std::scoped_lock lock(m_mutex);
    m_messageUUIDs.remove(key);
}

int ShowMessageBox(const QString& title, int style, const QString& message)
{
    return QVMessageBox::sharedQVMessageBox()->messageBox(title, style, message, message);
}
