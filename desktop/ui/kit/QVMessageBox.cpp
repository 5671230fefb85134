#include "QVMessageBox.h"

#include "HubrixWindowRegistry.h"
#include "OBLMainThread.h"
#include "OBLSingleton.h"
#include "OBLUserDefaults.h"
#include "QVConflictViewController.h"
#include "QVMessageViewController.h"
#include "QVModalWindowController.h"
#include "QVNoModalWindowController.h"

#include <QCoreApplication>
#include <QThread>

namespace {

// A dialog made on a task's thread is handed to the main thread, where its
// view and its buttons' signals live.
template<class Dialog>
std::shared_ptr<Dialog> handedToMainThread(std::shared_ptr<Dialog> dialog)
{
    if (QCoreApplication* app = QCoreApplication::instance(); app && dialog->thread() != app->thread())
        dialog->moveToThread(app->thread());
    return dialog;
}

} // namespace

std::shared_ptr<QVMessageBox> QVMessageBox::sharedQVMessageBox()
{
    return OBLSingleton<QVMessageBox>::instance();
}

int QVMessageBox::messageBox(const QString& title, int style, const QString& message, const QString& windowIdKey)
{
    return show(QVMessageViewController::initWithTitle(title, style, message), windowIdKey, {});
}

int QVMessageBox::messageBoxIsSmaller(const QString& title, int style, bool isSmaller, const QString& message,
                                      const QString& windowIdKey)
{
    return show(QVMessageViewController::initWithTitleIsSmaller(title, style, message, isSmaller), windowIdKey, {});
}

int QVMessageBox::messageBoxIsSmaller(const QString& title, int style, bool isSmaller, const QString& message,
                                      const QString& windowIdKey, bool supportTapToClose,
                                      bool supportDeviceVanishedToClose)
{
    RunOptions options;
    options.form = Run::ModalWithFlags;
    options.supportTapToClose = supportTapToClose;
    options.supportDeviceVanishedToClose = supportDeviceVanishedToClose;
    return show(QVMessageViewController::initWithTitleIsSmaller(title, style, message, isSmaller), windowIdKey,
                options);
}

int QVMessageBox::messageBoxAskingToDelete(const QString& title, int style, const QString& message,
                                           const QString& windowIdKey, bool isSmaller,
                                           bool supportDeviceVanishedToClose)
{
    QVMessageViewController::Options question;
    question.title = title;
    question.style = style;
    question.message = message;
    question.isSmaller = isSmaller;
    question.destructive = true;
    RunOptions options;
    options.form = Run::ModalWithFlags;
    options.supportDeviceVanishedToClose = supportDeviceVanishedToClose;
    return show(OBLViewController::make<QVMessageViewController>(std::move(question)), windowIdKey, options);
}

int QVMessageBox::messageBoxOkButnTitle(const QString& title, int style, const QString& message,
                                        const QString& okButnTitle, const QString& windowIdKey)
{
    return show(QVMessageViewController::initWithTitleOkButnTitle(title, style, message, okButnTitle), windowIdKey,
                {});
}

int QVMessageBox::messageBoxShowCheckBox(const QString& title, int style, const QString& message, bool showCheckBox,
                                         const QString& checkBoxTitle, const QString& windowIdKey, bool* checked)
{
    const auto dialog =
        QVMessageViewController::initWithTitleShowCheckBox(title, style, message, showCheckBox, checkBoxTitle);
    const int answer = show(dialog, windowIdKey, {});
    if (checked)
        *checked = showCheckBox && dialog->isYesToAll();
    return answer;
}

int QVMessageBox::messageBoxToolTip(const QString& title, int style, const QString& message,
                                    const QString& okButnTitle, const QString& toolTip, bool showToolTip,
                                    const QString& windowIdKey)
{
    return show(
        QVMessageViewController::initWithTitleToolTip(title, style, message, okButnTitle, toolTip, showToolTip),
        windowIdKey, {});
}

int QVMessageBox::messageBoxItemType(const QString& title, int style, const QString& message, bool isFolder,
                                     const QString& folderName, bool* bYesToAll, const QString& windowIdKey)
{
    const auto dialog = QVMessageViewController::initWithTitleItemType(title, style, message, isFolder, folderName);
    const int answer = show(dialog, windowIdKey, {});
    if (bYesToAll)
        *bYesToAll = dialog->isYesToAll();
    return answer;
}

int QVMessageBox::QVNoModalMessageBox(const QString& title, int style, const QString& message, QWidget* parentWindow,
                                      const QString& windowIdKey)
{
    RunOptions options;
    options.form = Run::Modeless;
    options.parentWindow = parentWindow;
    show(QVMessageViewController::initWithTitle(title, style, message), windowIdKey, options);
    return QVWindowViewController::ResultClosed;
}

int QVMessageBox::messageBox(const QString& title, const QString& message, const QString& windowIdKey)
{
    return show(OBLViewController::make<QVConflictViewController>(title, message, windowIdKey), windowIdKey, {});
}

int QVMessageBox::show(const std::shared_ptr<QVWindowViewController>& made, const QString& windowIdKey,
                       const RunOptions& options)
{
    const auto dialog = handedToMainThread(made);
    if (auto* box = qobject_cast<QVMessageViewController*>(dialog.get()))
        box->setWindowIdKey(windowIdKey);
    const QString oldUUID = getObjectFromMessageUUID(windowIdKey);
    addObjectIntoMessageUUID(windowIdKey, dialog->uuid());
    HubrixWindowRegistry* registry = HubrixWindowRegistry::shared();
    switch (options.form) {
    case Run::Modeless:
        // Shown and left open: the key keeps it, so a newer box replaces it.
        OBLMainThread::sync([&] {
            if (registry) {
                registry->runNoModalWindowWithViewCtrl(dialog, oldUUID, false, options.parentWindow);
                return;
            }
            const auto window = QVNoModalWindowController::make();
            window->loadViewCtrl(dialog, options.parentWindow);
            window->runModalSupportTapToClose(false);
        });
        return QVWindowViewController::ResultClosed;
    case Run::ModalWithFlags:
        if (registry)
            registry->runModalWindowWithViewCtrl(dialog, oldUUID, options.supportTapToClose,
                                                 options.supportDeviceVanishedToClose);
        break;
    case Run::Modal:
        if (registry)
            registry->runModalWindowWithViewCtrl(dialog, oldUUID, false);
        break;
    }
    if (!registry) {
        // No application delegate (a tool, or a test of one part): the box
        // runs in a window of its own, registered nowhere.
        const auto window = QVModalWindowController::make();
        OBLMainThread::sync([&] { window->loadViewCtrl(dialog); });
        window->runModalSupportTapToClose(options.supportTapToClose, options.supportDeviceVanishedToClose);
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
