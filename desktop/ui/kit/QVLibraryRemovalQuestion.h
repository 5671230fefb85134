#pragma once
// The one question asked before folders leave the library, whoever removes
// them (a settings page's remove button, a cloud client that seems gone):
// their songs and pictures go with their playlist entries, so nothing is
// removed unless the user says OK. Any thread; the caller waits.
#include <QString>
#include <QStringList>

class QVLibraryRemovalQuestion
{
public:
    QVLibraryRemovalQuestion() = delete;

    // The presenter keys of the two forms.
    static const QString foldersKey;       // "QVLibraryRemovalQuestion.folders"
    static const QString missingClientKey; // "QVLibraryRemovalQuestion.missingClient"

    // True only when the user confirms removing these folders.
    static bool confirmFolderRemoval(const QStringList& folders);
    // True only when the user confirms dropping the choices of these cloud
    // clients, which no longer seem installed, and their folders.
    static bool confirmMissingClients(const QStringList& clientNames);
};
