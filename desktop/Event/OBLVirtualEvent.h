#pragma once
// An event grouping automatic events as its sub-events; its files are
// theirs. Edits that keep it work on a manual event of the same identifier
// that replaces it, and answer that.
#include "OBLEvent.h"

class OBLAutoEvent;
class OBLManualEvent;

class OBLVirtualEvent : public OBLEvent
{
public:
    OBLVirtualEvent();
    ~OBLVirtualEvent() override;

    static std::shared_ptr<OBLVirtualEvent> initByUUID(const QString& uuid);
    using OBLEvent::initByUUID;

    std::shared_ptr<OBLManualEvent> createManualEvent();
    bool changeToMCPEvent();
    bool mergeAutoEvent(const std::shared_ptr<OBLAutoEvent>& event);
    bool store();
    bool store(bool updateMapStatus);

    const QList<std::shared_ptr<OBLAutoEvent>>& autoEvents() const { return m_autoEvents; }
    bool hasChanged() const { return m_changed; }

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
    void encodeFields(QVariantMap& fields) const override;
    void decodeFields(const QVariantMap& fields) override;

private:
    QList<std::shared_ptr<OBLAutoEvent>> m_autoEvents;
    bool m_changed = false;
};
