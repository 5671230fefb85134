#pragma once
// Message boxes: shown application-modal through the application delegate's
// window registry (the dialog stack), under a window key: a box shown under
// the key of an open one replaces it (the older caller gets -1). Callable
// from any thread; the caller waits for its own answer. Style bits: 0x01 OK,
// 0x02 Cancel, 0x04 Yes, 0x08 No, 0x10 Keep, 0x20 and 0x40 file conflict,
// 0x80 yes-to-all; answers 1 OK, Yes or Replace, 0 Cancel, No or Skip, 16
// Keep, Merge or Keep both, -1 closed without a button (and the modeless
// box's answer). The conflict form asks about name clashes: 2 Stop, 256 Keep
// both, 512 Replace.
//
// The boxes' windows are the dialog kit's: it answers through
// QVDialogsDelegate, so that code under the kit asks here without including
// it. With no kit registered every box answers -1.
#include <QHash>
#include <QString>

#include <memory>
#include <mutex>

class QWidget;

class QVMessageBox
{
public:
    enum Style : int {
        StyleOK = 0x01,
        StyleCancel = 0x02,
        StyleYes = 0x04,
        StyleNo = 0x08,
        StyleKeep = 0x10,
        StyleFileConflict = 0x20,
        StyleFileConflictNoCheck = 0x40,
        StyleYesToAll = 0x80,
    };

    static std::shared_ptr<QVMessageBox> sharedQVMessageBox();

    int messageBox(const QString& title, int style, const QString& message, const QString& windowIdKey);
    // The smaller box when isSmaller is set.
    int messageBoxIsSmaller(const QString& title, int style, bool isSmaller, const QString& message,
                            const QString& windowIdKey);
    // The same, closed by a click on it (supportTapToClose) or when the phone
    // goes away (supportDeviceVanishedToClose).
    int messageBoxIsSmaller(const QString& title, int style, bool isSmaller, const QString& message,
                            const QString& windowIdKey, bool supportTapToClose, bool supportDeviceVanishedToClose);
    // A box whose OK deletes or removes something (style: OK and Cancel, and
    // Keep where it has one): Return answers Cancel. Closed when the phone
    // goes away with supportDeviceVanishedToClose.
    int messageBoxAskingToDelete(const QString& title, int style, const QString& message, const QString& windowIdKey,
                                 bool isSmaller = false, bool supportDeviceVanishedToClose = false);
    // With its own title on the OK button.
    int messageBoxOkButnTitle(const QString& title, int style, const QString& message, const QString& okButnTitle,
                              const QString& windowIdKey);
    // With a check box of the caller's title (shown when showCheckBox);
    // `checked`, when given, tells whether the user ticked it.
    int messageBoxShowCheckBox(const QString& title, int style, const QString& message, bool showCheckBox,
                               const QString& checkBoxTitle, const QString& windowIdKey, bool* checked = nullptr);
    // With a tool tip on the title (shown when showToolTip).
    int messageBoxToolTip(const QString& title, int style, const QString& message, const QString& okButnTitle,
                          const QString& toolTip, bool showToolTip, const QString& windowIdKey);
    // The file-conflict box (styles 0x20, 0x40) for a folder or a file; the
    // check box's state is written through bYesToAll whatever the answer.
    int messageBoxItemType(const QString& title, int style, const QString& message, bool isFolder,
                           const QString& folderName, bool* bYesToAll, const QString& windowIdKey);
    // Modeless over parentWindow: returns -1 at once.
    int QVNoModalMessageBox(const QString& title, int style, const QString& message, QWidget* parentWindow,
                            const QString& windowIdKey);

    // The conflict form (QVConflictViewController), without tap-to-close.
    int messageBox(const QString& title, const QString& message, const QString& windowIdKey);

    // The registry of open boxes: window key -> the uuid of the box shown under it.
    QString getObjectFromMessageUUID(const QString& key) const;
    void addObjectIntoMessageUUID(const QString& key, const QString& uuid);
    void removeObjectFromMessageUUID(const QString& key);
    // After a run: the key lets go of the box unless a newer one took it.
    void forgetUUID(const QString& key, const QString& uuid);

private:
    mutable std::mutex m_mutex;
    QHash<QString, QString> m_messageUUIDs;
};

// Boxes under the shared QVMessageBox whose window key is the message itself.
// The int after the style of some forms is ignored (callers pass 1).
int ShowMessageBox(const QString& title, int style, const QString& message);
int ShowMessageBox_2(const QString& title, int style, int ignored, const QString& message);
int ShowFileConflictMessageBox(const QString& title, int style, bool* bYesToAll, bool isFolder,
                               const QString& folderName, const QString& message);
int ShowMessageBoxWithOKTitle(const QString& title, int style, int ignored, const QString& message,
                              const QString& okButnTitle);
int ShowMessageBoxWithToolTip(const QString& title, int style, int ignored, const QString& message,
                              const QString& okButnTitle, const QString& toolTip, bool showToolTip);
// `checked`, when given, tells whether the user ticked the check box.
int ShowMessageBoxWithCheckBox(const QString& title, int style, int ignored, const QString& message,
                               bool showCheckBox, const QString& checkBoxTitle, bool* checked = nullptr);
// A box whose "don't show again" check box, when ticked, sets the setting of
// `settingKey` to 1 (its callers skip the box while it is set).
int ShowMessageBoxRememberingCheckBox(const QString& title, int style, const QString& message,
                                      const QString& checkBoxTitle, const QString& settingKey);
// The file-conflict dialog: 512 Replace, 256 Keep both, 2 Stop, -1 closed.
int ShowConflictMessageBox(const QString& title, const QString& message);
// Modeless: -1 at once.
int ShowNoModalMessageBox(const QString& title, int style, const QString& message, QWidget* parentWindow);
