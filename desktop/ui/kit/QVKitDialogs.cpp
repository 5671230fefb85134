#include "QVKitDialogs.h"

#include "HubrixWindowRegistry.h"
#include "OBLMainThread.h"
#include "OBLViewController.h"
#include "PCMessageWindowController.h"
#include "QVConflictViewController.h"
#include "QVMessageBox.h"
#include "QVMessageViewController.h"
#include "QVModalWindowController.h"
#include "QVNewNameViewController.h"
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

// The name dialog's kinds are the engine's words for them.
static_assert(int(QVNewNameViewController::TypeLibraryAlbum) == QVDialogsDelegate::NewNameLibraryAlbum);
static_assert(int(QVNewNameViewController::TypeLibraryPlaylist) == QVDialogsDelegate::NewNameLibraryPlaylist);
static_assert(int(QVNewNameViewController::TypeNewEvent) == QVDialogsDelegate::NewNameEvent);
static_assert(int(QVNewNameViewController::TypeRenameEvent) == QVDialogsDelegate::NewNameRenameEvent);
static_assert(int(QVNewNameViewController::TypePhonePlaylist) == QVDialogsDelegate::NewNamePhonePlaylist);
static_assert(int(QVNewNameViewController::TypePhoneAlbum) == QVDialogsDelegate::NewNamePhoneAlbum);
static_assert(int(QVNewNameViewController::TypeRenameAlbum) == QVDialogsDelegate::NewNameRenameAlbum);
static_assert(int(QVNewNameViewController::ResultOK) == 1 && int(QVNewNameViewController::ResultClosed) == -1);

QVKitDialogs kitDialogs;
// Registered as the library loads, as the window's shell is: every caller
// that reached the kit's boxes by name before reaches them now, tools and
// tests of one part included.
[[maybe_unused]] const bool kitDialogsRegistered = (QVDialogsDelegate::setShared(&kitDialogs), true);

} // namespace

int QVKitDialogs::messageBox(const QString& title, int style, const QString& message, const QString& windowIdKey)
{
    return show(QVMessageViewController::initWithTitle(title, style, message), windowIdKey, {});
}

int QVKitDialogs::messageBoxIsSmaller(const QString& title, int style, bool isSmaller, const QString& message,
                                      const QString& windowIdKey)
{
    return show(QVMessageViewController::initWithTitleIsSmaller(title, style, message, isSmaller), windowIdKey, {});
}

int QVKitDialogs::messageBoxIsSmaller(const QString& title, int style, bool isSmaller, const QString& message,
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

int QVKitDialogs::messageBoxAskingToDelete(const QString& title, int style, const QString& message,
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

int QVKitDialogs::messageBoxOkButnTitle(const QString& title, int style, const QString& message,
                                        const QString& okButnTitle, const QString& windowIdKey)
{
    return show(QVMessageViewController::initWithTitleOkButnTitle(title, style, message, okButnTitle), windowIdKey,
                {});
}

int QVKitDialogs::messageBoxShowCheckBox(const QString& title, int style, const QString& message, bool showCheckBox,
                                         const QString& checkBoxTitle, const QString& windowIdKey, bool* checked)
{
    const auto dialog =
        QVMessageViewController::initWithTitleShowCheckBox(title, style, message, showCheckBox, checkBoxTitle);
    const int answer = show(dialog, windowIdKey, {});
    if (checked)
        *checked = showCheckBox && dialog->isYesToAll();
    return answer;
}

int QVKitDialogs::messageBoxToolTip(const QString& title, int style, const QString& message,
                                    const QString& okButnTitle, const QString& toolTip, bool showToolTip,
                                    const QString& windowIdKey)
{
    return show(
        QVMessageViewController::initWithTitleToolTip(title, style, message, okButnTitle, toolTip, showToolTip),
        windowIdKey, {});
}

int QVKitDialogs::messageBoxItemType(const QString& title, int style, const QString& message, bool isFolder,
                                     const QString& folderName, bool* bYesToAll, const QString& windowIdKey)
{
    const auto dialog = QVMessageViewController::initWithTitleItemType(title, style, message, isFolder, folderName);
    const int answer = show(dialog, windowIdKey, {});
    if (bYesToAll)
        *bYesToAll = dialog->isYesToAll();
    return answer;
}

void QVKitDialogs::noModalMessageBox(const QString& title, int style, const QString& message, QWidget* parentWindow,
                                      const QString& windowIdKey)
{
    RunOptions options;
    options.form = Run::Modeless;
    options.parentWindow = parentWindow;
    show(QVMessageViewController::initWithTitle(title, style, message), windowIdKey, options);
}

int QVKitDialogs::conflictMessageBox(const QString& title, const QString& message, const QString& windowIdKey)
{
    return show(OBLViewController::make<QVConflictViewController>(title, message, windowIdKey), windowIdKey, {});
}

int QVKitDialogs::show(const std::shared_ptr<QVWindowViewController>& made, const QString& windowIdKey,
                       const RunOptions& options)
{
    const auto dialog = handedToMainThread(made);
    if (auto* box = qobject_cast<QVMessageViewController*>(dialog.get()))
        box->setWindowIdKey(windowIdKey);
    const auto boxes = QVMessageBox::sharedQVMessageBox();
    const QString oldUUID = boxes->getObjectFromMessageUUID(windowIdKey);
    boxes->addObjectIntoMessageUUID(windowIdKey, dialog->uuid());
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
    boxes->forgetUUID(windowIdKey, dialog->uuid());
    return dialog->messageResult();
}

QVNewNameAnswer QVKitDialogs::runNewNameDialog(int type, const QString& windowKey, const QString& oldWindowUUID,
                                                const std::function<void(const QString& uuid)>& made)
{
    const auto dialog = OBLViewController::make<QVNewNameViewController>(type, QString(), windowKey);
    if (made)
        made(dialog->uuid());
    dialog->runModal(dialog, oldWindowUUID);
    QVNewNameAnswer answer;
    answer.messageResult = dialog->messageResult();
    answer.hasError = dialog->hasError();
    answer.inputName = dialog->inputName();
    answer.typedName = dialog->typedName();
    answer.isTaskImportRun = dialog->isTaskImportRun();
    return answer;
}

void QVKitDialogs::closeMessageWindow()
{
    PCMessageWindowController::closeMessage();
}
