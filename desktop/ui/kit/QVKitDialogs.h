#pragma once
// The kit's answer to QVDialogsDelegate: the shared message box's forms shown
// as QVMessageViewController (or QVConflictViewController) windows, the name
// dialog as QVNewNameViewController, and the message window. Registered when
// the program's library loads, so tools and tests of one part get it too.
#include "QVDialogsDelegate.h"

#include <memory>

class QVWindowViewController;

class QVKitDialogs final : public QVDialogsDelegate
{
public:
    int messageBox(const QString& title, int style, const QString& message, const QString& windowIdKey) override;
    int messageBoxIsSmaller(const QString& title, int style, bool isSmaller, const QString& message,
                            const QString& windowIdKey) override;
    int messageBoxIsSmaller(const QString& title, int style, bool isSmaller, const QString& message,
                            const QString& windowIdKey, bool supportTapToClose,
                            bool supportDeviceVanishedToClose) override;
    int messageBoxAskingToDelete(const QString& title, int style, const QString& message, const QString& windowIdKey,
                                 bool isSmaller, bool supportDeviceVanishedToClose) override;
    int messageBoxOkButnTitle(const QString& title, int style, const QString& message, const QString& okButnTitle,
                              const QString& windowIdKey) override;
    int messageBoxShowCheckBox(const QString& title, int style, const QString& message, bool showCheckBox,
                               const QString& checkBoxTitle, const QString& windowIdKey, bool* checked) override;
    int messageBoxToolTip(const QString& title, int style, const QString& message, const QString& okButnTitle,
                          const QString& toolTip, bool showToolTip, const QString& windowIdKey) override;
    int messageBoxItemType(const QString& title, int style, const QString& message, bool isFolder,
                           const QString& folderName, bool* bYesToAll, const QString& windowIdKey) override;
    void noModalMessageBox(const QString& title, int style, const QString& message, QWidget* parentWindow,
                           const QString& windowIdKey) override;
    int conflictMessageBox(const QString& title, const QString& message, const QString& windowIdKey) override;

    QVNewNameAnswer runNewNameDialog(int type, const QString& windowKey, const QString& oldWindowUUID,
                                     const std::function<void(const QString& uuid)>& made) override;

    void closeMessageWindow() override;

private:
    enum class Run { Modal, ModalWithFlags, Modeless };
    struct RunOptions
    {
        Run form = Run::Modal;
        bool supportTapToClose = false;
        bool supportDeviceVanishedToClose = false;
        QWidget* parentWindow = nullptr;
    };
    // Shows the dialog under the key, replacing the one still open there.
    static int show(const std::shared_ptr<QVWindowViewController>& dialog, const QString& windowIdKey,
                    const RunOptions& options);
};
