#pragma once
// Phone media dragged out to the file manager, or copied to the clipboard,
// travel as real files: each drag or copy copies its phone files into a
// fresh staging folder below the cache folder, and its data (text/uri-list;
// for the clipboard also x-special/gnome-copied-files, which GNOME's file
// managers paste from) names the copies. A receiver reads the files after
// the drop, or whenever the user pastes: a drag's folder stays after the
// drag has ended and goes when the next drag starts, the clipboard's when
// the next copy is staged, and whatever is left goes at exit.
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

class PCSyncDevice;
class QMimeData;

class PCPhoneDragOut
{
public:
    // Copies phone files, by their phone paths, into a folder of this
    // computer under their own names; returns once the copy has ended.
    class Stager
    {
    public:
        virtual ~Stager() = default;
        virtual void stagePhoneMedia(const QStringList& phonePaths, const QString& folder,
                                     const std::shared_ptr<PCSyncDevice>& phone) = 0;
    };

    struct DragData
    {
        std::unique_ptr<QMimeData> mimeData; // null when nothing was staged
        QString stagingFolder;               // hand it to dragEnded
    };

    PCPhoneDragOut();
    // At exit: the staging folders still there go.
    ~PCPhoneDragOut();

    static std::shared_ptr<PCPhoneDragOut> sharedPCPhoneDragOut();

    // "<cache folder>/DragOut", the parent of every staging folder.
    static QString stagingRoot();

    // The drag data of the phone's files at these paths, staged in one
    // folder under the last components of their phone paths (never a tag
    // of the phone's: those may hold "/" or ".."); a name met again becomes
    // "x_1.mp3", "x_2.mp3", ... (case ignored), so that none hides another.
    // Paths without a file name are left out.
    // Waits for the copies (on the main thread with its events still served).
    // The folders of drags that have ended go first.
    DragData dragDataOfPhoneMedia(const QStringList& phonePaths, const std::shared_ptr<PCSyncDevice>& phone);
    // After the drag: its staging folder is kept for the receiver, until
    // the next drag starts (only one this object made).
    void dragEnded(const QString& stagingFolder);
    // The same for the clipboard, with the file manager's copy format too;
    // the previous clipboard folder goes once this one is staged. Any thread.
    DragData clipboardDataOfPhoneMedia(const QStringList& phonePaths, const std::shared_ptr<PCSyncDevice>& phone);
    // "x-special/gnome-copied-files".
    static const QString gnomeCopiedFilesType;

    // The copy in force; by default a queued drag of the phone's files into
    // the folder.
    void setStager(std::shared_ptr<Stager> stager);

private:
    std::shared_ptr<Stager> stager() const;
    DragData stage(const QStringList& phonePaths, const std::shared_ptr<PCSyncDevice>& phone);
    void removeStagingFolder(const QString& folder);

    mutable std::mutex m_lock;
    std::shared_ptr<Stager> m_stager;
    QStringList m_stagingFolders;
    QStringList m_endedDrags;
    QString m_clipboardFolder;
};
