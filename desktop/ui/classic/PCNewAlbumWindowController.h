#pragma once
// The older window tree's small modal window that asks for the name of a new
// album, playlist or event, or for an event's new name. Kinds: 0 library
// album, 1 library playlist, 2 new event, 3 rename event, 4 phone playlist,
// 5 phone album. It proposes a name and checks the entered one (not empty
// after trimming spaces and tabs, at most 128 UTF-16 units, one plain name
// without "/", control characters, "." or "..", not taken); a refusal keeps
// the window open with the text as entered. It runs through the presenter
// under the interface file's name, so scripts answer it there, and counts
// itself among the open modal windows while it runs.
#include "PCStdButton.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class PCNewAlbumWindowController : public QObject
{
    Q_OBJECT
public:
    enum : qint64 {
        TypeLibraryAlbum = 0,
        TypeLibraryPlaylist = 1,
        TypeNewEvent = 2,
        TypeRenameEvent = 3,
        TypePhonePlaylist = 4,
        TypePhoneAlbum = 5,
    };
    static constexpr int maxNameLength = 128;

    // name: the preset (kinds 2 and 3), copied.
    PCNewAlbumWindowController(const QString& windowNibName, qint64 type, const QString& name);
    PCNewAlbumWindowController(const QString& windowNibName, qint64 type);
    ~PCNewAlbumWindowController() override;

    // Main thread. The accepted name (for the album kinds the folder path);
    // null when the user cancelled or the window ended otherwise.
    QString runModal();

    // The window, loaded on first use; it becomes the presenter's during a run.
    QDialog* window();
    void ok();
    void cancel();
    void handelError();

    qint64 newMediaType() const { return m_newMediaType; }
    const QString& inputName() const { return m_inputName; }
    const QString& albumPath() const { return m_albumPath; }
    const QString& eventName() const { return m_eventName; }

    QLabel* titleField() const { return m_titleField; }
    QLabel* nameField() const { return m_nameField; }
    QLineEdit* inputField() const { return m_inputField; }
    QLabel* errorField() const { return m_errorField; }
    PCStdButton* okButn() const { return m_okButn; }
    PCStdButton* cancelButn() const { return m_cancelButn; }

protected:
    // Return in the entry field acts as OK; the field keeps every other key.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void windowDidLoad();
    QString proposedName();
    bool isPlainName(const QString& name) const;
    bool isTaken(const QString& name) const;
    void refuseEmpty();
    void refuseTooLong();
    void refuseTaken();
    void endWindow(int result);

    QString m_windowNibName;
    QPointer<QLabel> m_titleField;
    QPointer<QLabel> m_nameField;
    QPointer<QLineEdit> m_inputField;
    QPointer<QLabel> m_errorField;
    QPointer<PCStdButton> m_okButn;
    QPointer<PCStdButton> m_cancelButn;
    QString m_inputName;
    QString m_albumPath;
    qint64 m_newMediaType;
    QString m_eventName;

    std::unique_ptr<QDialog> m_ownedWindow;
    QPointer<QDialog> m_window;
    bool m_accepted = false;
    bool m_counted = false;
};
