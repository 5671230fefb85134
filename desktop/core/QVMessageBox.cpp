#include "QVMessageBox.h"

#include "OBLSingleton.h"
#include "OBLUserDefaults.h"
#include "QVDialogsDelegate.h"

std::shared_ptr<QVMessageBox> QVMessageBox::sharedQVMessageBox()
{
    return OBLSingleton<QVMessageBox>::instance();
}

int QVMessageBox::messageBox(const QString& title, int style, const QString& message, const QString& windowIdKey)
{
    if (QVDialogsDelegate* dialogs = QVDialogsDelegate::shared())
        return dialogs->messageBox(title, style, message, windowIdKey);
    return QVDialogsDelegate::unanswered("message box");
}

int QVMessageBox::messageBoxIsSmaller(const QString& title, int style, bool isSmaller, const QString& message,
                                      const QString& windowIdKey)
{
    if (QVDialogsDelegate* dialogs = QVDialogsDelegate::shared())
        return dialogs->messageBoxIsSmaller(title, style, isSmaller, message, windowIdKey);
    return QVDialogsDelegate::unanswered("message box");
}

int QVMessageBox::messageBoxIsSmaller(const QString& title, int style, bool isSmaller, const QString& message,
                                      const QString& windowIdKey, bool supportTapToClose,
                                      bool supportDeviceVanishedToClose)
{
    if (QVDialogsDelegate* dialogs = QVDialogsDelegate::shared())
        return dialogs->messageBoxIsSmaller(title, style, isSmaller, message, windowIdKey, supportTapToClose,
                                            supportDeviceVanishedToClose);
    return QVDialogsDelegate::unanswered("message box");
}

int QVMessageBox::messageBoxAskingToDelete(const QString& title, int style, const QString& message,
                                           const QString& windowIdKey, bool isSmaller,
                                           bool supportDeviceVanishedToClose)
{
    if (QVDialogsDelegate* dialogs = QVDialogsDelegate::shared())
        return dialogs->messageBoxAskingToDelete(title, style, message, windowIdKey, isSmaller,
                                                 supportDeviceVanishedToClose);
    return QVDialogsDelegate::unanswered("message box");
}

int QVMessageBox::messageBoxOkButnTitle(const QString& title, int style, const QString& message,
                                        const QString& okButnTitle, const QString& windowIdKey)
{
    if (QVDialogsDelegate* dialogs = QVDialogsDelegate::shared())
        return dialogs->messageBoxOkButnTitle(title, style, message, okButnTitle, windowIdKey);
    return QVDialogsDelegate::unanswered("message box");
}

int QVMessageBox::messageBoxShowCheckBox(const QString& title, int style, const QString& message, bool showCheckBox,
                                         const QString& checkBoxTitle, const QString& windowIdKey, bool* checked)
{
    if (QVDialogsDelegate* dialogs = QVDialogsDelegate::shared())
        return dialogs->messageBoxShowCheckBox(title, style, message, showCheckBox, checkBoxTitle, windowIdKey,
                                               checked);
    // Nobody saw the check box, so nobody ticked it.
    if (checked)
        *checked = false;
    return QVDialogsDelegate::unanswered("message box");
}

int QVMessageBox::messageBoxToolTip(const QString& title, int style, const QString& message,
                                    const QString& okButnTitle, const QString& toolTip, bool showToolTip,
                                    const QString& windowIdKey)
{
    if (QVDialogsDelegate* dialogs = QVDialogsDelegate::shared())
        return dialogs->messageBoxToolTip(title, style, message, okButnTitle, toolTip, showToolTip, windowIdKey);
    return QVDialogsDelegate::unanswered("message box");
}

int QVMessageBox::messageBoxItemType(const QString& title, int style, const QString& message, bool isFolder,
                                     const QString& folderName, bool* bYesToAll, const QString& windowIdKey)
{
    if (QVDialogsDelegate* dialogs = QVDialogsDelegate::shared())
        return dialogs->messageBoxItemType(title, style, message, isFolder, folderName, bYesToAll, windowIdKey);
    if (bYesToAll)
        *bYesToAll = false;
    return QVDialogsDelegate::unanswered("file conflict box");
}

int QVMessageBox::QVNoModalMessageBox(const QString& title, int style, const QString& message, QWidget* parentWindow,
                                      const QString& windowIdKey)
{
    if (QVDialogsDelegate* dialogs = QVDialogsDelegate::shared()) {
        dialogs->noModalMessageBox(title, style, message, parentWindow, windowIdKey);
        return -1;
    }
    return QVDialogsDelegate::unanswered("modeless message box");
}

int QVMessageBox::messageBox(const QString& title, const QString& message, const QString& windowIdKey)
{
    if (QVDialogsDelegate* dialogs = QVDialogsDelegate::shared())
        return dialogs->conflictMessageBox(title, message, windowIdKey);
    return QVDialogsDelegate::unanswered("conflict box");
}

void QVMessageBox::forgetUUID(const QString& key, const QString& uuid)
{
    const std::scoped_lock lock(m_mutex);
    if (m_messageUUIDs.value(key) == uuid)
        m_messageUUIDs.remove(key);
}

QString QVMessageBox::getObjectFromMessageUUID(const QString& key) const
{
    const std::scoped_lock lock(m_mutex);
    return m_messageUUIDs.value(key);
}

void QVMessageBox::addObjectIntoMessageUUID(const QString& key, const QString& uuid)
{
    if (key.isNull())
        return;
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

int ShowMessageBox_2(const QString& title, int style, int, const QString& message)
{
    return QVMessageBox::sharedQVMessageBox()->messageBox(title, style, message, message);
}

int ShowFileConflictMessageBox(const QString& title, int style, bool* bYesToAll, bool isFolder,
                               const QString& folderName, const QString& message)
{
    return QVMessageBox::sharedQVMessageBox()->messageBoxItemType(title, style, message, isFolder, folderName,
                                                                  bYesToAll, message);
}

int ShowMessageBoxWithOKTitle(const QString& title, int style, int, const QString& message,
                              const QString& okButnTitle)
{
    return QVMessageBox::sharedQVMessageBox()->messageBoxOkButnTitle(title, style, message, okButnTitle, message);
}

int ShowMessageBoxWithToolTip(const QString& title, int style, int, const QString& message,
                              const QString& okButnTitle, const QString& toolTip, bool showToolTip)
{
    return QVMessageBox::sharedQVMessageBox()->messageBoxToolTip(title, style, message, okButnTitle, toolTip,
                                                                 showToolTip, message);
}

int ShowMessageBoxWithCheckBox(const QString& title, int style, int, const QString& message, bool showCheckBox,
                               const QString& checkBoxTitle, bool* checked)
{
    return QVMessageBox::sharedQVMessageBox()->messageBoxShowCheckBox(title, style, message, showCheckBox,
                                                                      checkBoxTitle, message, checked);
}

int ShowMessageBoxRememberingCheckBox(const QString& title, int style, const QString& message,
                                      const QString& checkBoxTitle, const QString& settingKey)
{
    bool ticked = false;
    const int answer = ShowMessageBoxWithCheckBox(title, style, 1, message, true, checkBoxTitle, &ticked);
    if (ticked) {
        OBLUserDefaults::setObject(settingKey, 1);
        OBLUserDefaults::synchronize();
    }
    return answer;
}

int ShowConflictMessageBox(const QString& title, const QString& message)
{
    return QVMessageBox::sharedQVMessageBox()->messageBox(title, message, message);
}

int ShowNoModalMessageBox(const QString& title, int style, const QString& message, QWidget* parentWindow)
{
    return QVMessageBox::sharedQVMessageBox()->QVNoModalMessageBox(title, style, message, parentWindow, message);
}
