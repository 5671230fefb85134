#pragma once
// What the floors under the dialog kit ask of it: the shared message box in
// each of its forms, the name dialog, and the message window's closing. The
// kit registers its answer when the program's library loads; a program or a
// test built without the kit has none, and then every box answers -1 (as one
// closed without a button), the name dialog answers as closed, and the first
// such question says so in the log.
//
// Called from any thread, as QVMessageBox is; each question waits for its
// own answer.
#include <QString>

#include <functional>

class QWidget;

// What the name dialog ended with.
struct QVNewNameAnswer
{
    // The window answer: 1 OK, 0 Cancel, -1 closed.
    int messageResult = -1;
    bool hasError = false;
    // The accepted name; for a new album the folder path.
    QString inputName;
    // The name as typed and trimmed, before it became a path.
    QString typedName;
    // Whether the import was paused for the new album.
    bool isTaskImportRun = false;

    // OK pressed on a name the dialog took.
    bool isAccepted() const { return !hasError && messageResult == 1; }
};

class QVDialogsDelegate
{
public:
    // The name dialog's kinds.
    enum NewNameType : int {
        NewNameLibraryAlbum = 0,
        NewNameLibraryPlaylist = 1,
        NewNameEvent = 2,
        NewNameRenameEvent = 3,
        NewNamePhonePlaylist = 4,
        NewNamePhoneAlbum = 5,
        NewNameRenameAlbum = 6,
    };

    // The kit's answer; null in a program built without it.
    static QVDialogsDelegate* shared();
    static void setShared(QVDialogsDelegate* delegate);
    // The answer of a question nobody could put: -1, logged the first time.
    static int unanswered(const char* question);

    // The message box's forms, as QVMessageBox states them; each is shown
    // under windowIdKey in the shared box's registry of open boxes.
    virtual int messageBox(const QString& title, int style, const QString& message, const QString& windowIdKey) = 0;
    virtual int messageBoxIsSmaller(const QString& title, int style, bool isSmaller, const QString& message,
                                    const QString& windowIdKey) = 0;
    virtual int messageBoxIsSmaller(const QString& title, int style, bool isSmaller, const QString& message,
                                    const QString& windowIdKey, bool supportTapToClose,
                                    bool supportDeviceVanishedToClose) = 0;
    virtual int messageBoxAskingToDelete(const QString& title, int style, const QString& message,
                                         const QString& windowIdKey, bool isSmaller,
                                         bool supportDeviceVanishedToClose) = 0;
    virtual int messageBoxOkButnTitle(const QString& title, int style, const QString& message,
                                      const QString& okButnTitle, const QString& windowIdKey) = 0;
    virtual int messageBoxShowCheckBox(const QString& title, int style, const QString& message, bool showCheckBox,
                                       const QString& checkBoxTitle, const QString& windowIdKey, bool* checked) = 0;
    virtual int messageBoxToolTip(const QString& title, int style, const QString& message,
                                  const QString& okButnTitle, const QString& toolTip, bool showToolTip,
                                  const QString& windowIdKey) = 0;
    virtual int messageBoxItemType(const QString& title, int style, const QString& message, bool isFolder,
                                   const QString& folderName, bool* bYesToAll, const QString& windowIdKey) = 0;
    virtual void noModalMessageBox(const QString& title, int style, const QString& message, QWidget* parentWindow,
                                   const QString& windowIdKey) = 0;
    virtual int conflictMessageBox(const QString& title, const QString& message, const QString& windowIdKey) = 0;

    // Runs the name dialog of the type under windowKey, first closing a
    // dialog still open under oldWindowUUID; made, when given, learns the new
    // dialog's uuid before it is shown (for the shared box's registry).
    virtual QVNewNameAnswer runNewNameDialog(int type, const QString& windowKey, const QString& oldWindowUUID,
                                             const std::function<void(const QString& uuid)>& made) = 0;

    // Main thread: cancels the open message window, if any.
    virtual void closeMessageWindow() = 0;

protected:
    QVDialogsDelegate() = default;
    ~QVDialogsDelegate() = default;
};
