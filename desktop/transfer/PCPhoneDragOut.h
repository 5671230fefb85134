#pragma once
// Phone media dragged out to the file manager travel as real files: each
// drag copies its phone files into a fresh staging folder below the cache
// folder, and its drag data (text/uri-list) names the copies. The folder
// stays after the drag has ended (the file manager copies from it after the
// drop) and goes when the next drag out begins; whatever is left goes at
// exit.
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
    DragData dragDataOfPhoneMedia(const QStringList& phonePaths, const std::shared_ptr<PCSyncDevice>& phone);
    // After the drag: its staging folder (only one this object made) goes
    // when the next drag out begins.
    void dragEnded(const QString& stagingFolder);

    // The copy in force; by default a queued drag of the phone's files into
    // the folder.
    void setStager(std::shared_ptr<Stager> stager);

private:
    std::shared_ptr<Stager> stager() const;
    void removeStagingFolder(const QString& folder);

    mutable std::mutex m_lock;
    std::shared_ptr<Stager> m_stager;
    QStringList m_stagingFolders;
    // Of those, the folders of drags that have ended.
    QStringList m_endedFolders;
};
