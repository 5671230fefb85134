#pragma once
// The dialog that asks for the name of a new playlist or album: 0 library
// album, 1 library playlist, 4 phone playlist, 5 phone album. It proposes a
// free name and refuses to confirm a name that is already taken. Shown
// through the presenter under its window key, so scripts answer it there.
#include "QVWindowViewController.h"

#include <QPointer>
#include <QString>

class QLineEdit;

class QVNewNameViewController : public QVWindowViewController
{
    Q_OBJECT
public:
    enum : int { TypeLibraryAlbum = 0, TypeLibraryPlaylist = 1, TypePhonePlaylist = 4, TypePhoneAlbum = 5 };

    // name: the proposal; empty asks the media operations for one.
    QVNewNameViewController(int type, QString name, QString windowKey);

    int type() const { return m_type; }
    QString presenterKey() const override { return m_windowKey; }

    bool hasError() const { return m_hasError; }
    // For a library album the folder of the proposal joined with the typed
    // name; otherwise the typed name. Empty until confirmed.
    QString inputName() const;
    // The name as typed, before it became a path.
    QString typedName() const;
    bool isTaskImportRun() const { return m_isTaskImportRun; }

    // Runs the dialog modally (through the application delegate's window
    // registry when there is one, else straight through the presenter) and
    // answers messageResult. oldWindowUUID: a dialog still open under it is
    // closed first.
    // self: this dialog's own pointer, which the window registry keeps.
    int runModal(const std::shared_ptr<QVNewNameViewController>& self, const QString& oldWindowUUID);

    // Main thread: the confirm button; a taken or empty name keeps the
    // dialog open.
    void confirm();
    void cancel();

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    QString proposal() const;
    bool isTaken(const QString& typed) const;
    QString fullName(const QString& typed) const;
    void finish(int result);

    int m_type;
    QString m_name;
    QString m_windowKey;
    QString m_proposalFolder;
    QPointer<QLineEdit> m_edit;
    QString m_typed;
    QString m_confirmed;
    QString m_confirmedTyped;
    bool m_hasError = false;
    bool m_isTaskImportRun = false;
};
