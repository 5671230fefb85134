#include "QVMessageBox.h"

#include "HubrixAppDelegate.h"
#include "OBLMainThread.h"
#include "OBLSingleton.h"
#include "QVConflictViewController.h"
#include "QVMessageViewController.h"
#include "QVModalWindowController.h"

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

int QVMessageBox::messageBox(const QString& title, const QString& message, const QString& windowIdKey)
{
    // Asked from a task's thread: the dialog is made, run and let go on the
    // main thread, which owns its widgets. During quit the hop returns unrun
    // and the answer is 0, as from a dialog closed without a button.
    if (!OBLMainThread::isMainThread()) {
        int answer = 0;
        OBLMainThread::sync([&] { answer = messageBox(title, message, windowIdKey); });
        return answer;
    }
    const auto dialog = OBLViewController::make<QVConflictViewController>(title, message, windowIdKey);
    const QString oldUUID = getObjectFromMessageUUID(windowIdKey);
    addObjectIntoMessageUUID(windowIdKey, dialog->uuid());
    if (HubrixAppDelegate* delegate = HubrixAppDelegate::appDelegate()) {
        delegate->runModalWindowWithViewCtrl(dialog, oldUUID, false);
    } else {
        // No application delegate: the dialog runs in a window of its own,
        // registered nowhere.
        const auto window = QVModalWindowController::make();
        window->loadViewCtrl(dialog);
        window->runModalSupportTapToClose(false);
    }
    forgetUUID(windowIdKey, dialog->uuid());
    return dialog->messageResult();
}

void QVMessageBox::forgetUUID(const QString& key, const QString& uuid)
{
    const std::scoped_lock lock(m_mutex);
    if (m_messageUUIDs.value(key) == uuid)
        m_messageUUIDs.remove(key);
}

int QVMessageBox::show(const QString& title, int style, bool isSmaller, const QString& message,
                       const QString& okButnTitle, const QString& windowIdKey)
{
    // Asked from a task's thread: the box is made, run and let go on the
    // main thread. During quit the hop returns unrun: the cancel answer 0.
    if (!OBLMainThread::isMainThread()) {
        int answer = 0;
        OBLMainThread::sync([&] { answer = show(title, style, isSmaller, message, okButnTitle, windowIdKey); });
        return answer;
    }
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
    forgetUUID(windowIdKey, dialog->uuid());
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
