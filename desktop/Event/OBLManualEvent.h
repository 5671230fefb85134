#pragma once
// An event the user made or changed. It carries the moves of files between
// events: merging into another or a new event, splitting files off into
// another or a new event; whatever the target's kind, the files end in a
// manual event. Each move is one store transaction.
#include "OBLEvent.h"

class OBLManualEvent : public OBLEvent
{
public:
    OBLManualEvent();
    ~OBLManualEvent() override;

    // A new stored manual event of those files under the name: the newest
    // file gives date and cover. Null for a missing name or no files.
    static std::shared_ptr<OBLManualEvent> initWithName(const QString& name, const QList<MediaFilePtr>& mediaFiles);

    // Becomes a phone-made event (type 8) once mirrored to the phone.
    virtual bool changeToMCPEvent();
    // A manual event keeps its name when its place is looked up.
    virtual bool updateNameByGEOInfo(const QString& label);

    using OBLEvent::removeFiles;
    std::shared_ptr<OBLEvent> rename(const QString& name) override;
    std::shared_ptr<OBLEvent> setPortrait(const QString& mediaID) override;
    std::shared_ptr<OBLEvent> addFiles(const QStringList& mediaIDs, const QList<int>& types) override;
    std::shared_ptr<OBLEvent> removeFiles(const QStringList& mediaIDs, const QList<int>& types) override;
    std::shared_ptr<OBLEvent> mergeToEvent(const std::shared_ptr<OBLEvent>& target) override;
    std::shared_ptr<OBLEvent> mergeToNewEvent(const QString& name) override;
    std::shared_ptr<OBLEvent> splitFilesToEvent(const QStringList& mediaIDs,
                                                const std::shared_ptr<OBLEvent>& target) override;
    std::shared_ptr<OBLEvent> splitFilesToNewEvent(const QStringList& mediaIDs, const QString& name) override;

protected:
    // The manual event that takes the files of a merge or split into a target
    // of that kind; null for a kind that takes none.
    static std::shared_ptr<OBLEvent> receiverOf(const std::shared_ptr<OBLEvent>& target);
};
