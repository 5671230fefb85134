#pragma once
// The small dialog in which the user names a new album, playlist or event,
// or renames an event or album, in the library or on the phone. Types: 0 new
// library album, 1 new library playlist, 2 new event, 3 rename event, 4 new
// phone playlist, 5 new phone album, 6 rename album. It proposes a unique
// name and checks the typed one (not empty after trimming, at most 60 UTF-16
// units, not taken; an album name is one folder name, never "/", NUL, "." or
// ".."). A problem never closes it: the error line ("Input_Name") or a box
// says what is wrong. Accepted: messageResult 1 and the name (for a new
// album the folder path) in inputName. Shown through the registry under the
// caller's window key, so scripts answer it there.
#include "QVWindowViewController.h"

#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class QVNewNameViewController : public QVWindowViewController
{
    Q_OBJECT
public:
    enum : int {
        TypeLibraryAlbum = 0,
        TypeLibraryPlaylist = 1,
        TypeNewEvent = 2,
        TypeRenameEvent = 3,
        TypePhonePlaylist = 4,
        TypePhoneAlbum = 5,
        TypeRenameAlbum = 6,
    };
    // Longer names get the "too long" box.
    static constexpr int maxNameLength = 60;

    // name: the current name (event and rename types).
    QVNewNameViewController(int type, QString name, QString windowKey);

    int type() const { return m_newMediaType; }
    QString presenterKey() const override { return m_windowKey; }

    bool hasError() const { return m_hasError; }
    void setHasError(bool value) { m_hasError = value; }
    // The accepted name; for albums the folder of the proposal joined with
    // it. Empty after Cancel.
    QString inputName() const { return m_inputName; }
    void setInputName(const QString& name) { m_inputName = name; }
    // The name as typed and trimmed, before it became a path.
    QString typedName() const { return m_typedName; }
    bool isTaskImportRun() const { return m_isTaskImportRun; }
    void setIsTaskImportRun(bool value) { m_isTaskImportRun = value; }

    // Runs the dialog modally through the application delegate's window
    // registry (a window of its own without one) and answers messageResult.
    // oldWindowUUID: a dialog still open under it is closed first.
    // self: this dialog's own pointer, which the window registry keeps.
    int runModal(const std::shared_ptr<QVNewNameViewController>& self, const QString& oldWindowUUID);

    // Main thread: the OK button and Return in the field.
    void ok() override;
    void confirm() { ok(); }
    // Main thread: the Cancel button; Escape does nothing.
    void cancel() override;
    bool respondsToOk() const override { return true; }
    // Shows the error line.
    void handelError();

    // Main thread, once the view is loaded.
    QLabel* titleField() const;
    QLineEdit* inputField() const;
    QLabel* errorField() const;
    QPushButton* okButn() const;
    QPushButton* cancelButn() const;

protected:
    std::unique_ptr<QWidget> loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString proposal();
    bool isTaken(const QString& name) const;
    QString tooLongTitle() const;
    void showTooLong();
    void accept();

    int m_newMediaType;
    QString m_eventName;
    QString m_windowKey;
    QString m_albumPath;
    QString m_inputName;
    QString m_typedName;
    bool m_hasError = false;
    bool m_isTaskImportRun = false;
    QPointer<QLabel> m_titleField;
    QPointer<QLabel> m_nameField;
    QPointer<QLineEdit> m_inputField;
    QPointer<QLabel> m_errorField;
    QPointer<QPushButton> m_okButn;
    QPointer<QPushButton> m_cancelButn;
};
