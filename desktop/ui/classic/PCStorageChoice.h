#pragma once
// The storage choice of the phone's settings pages (the device settings page
// and the sync settings page): one combo item per storage the phone lists of
// a kind the user may pick, its own memory ("PHONE_STORAGE") or its memory
// card ("SDCARD"). Each item keeps the storage-type name it stands for, so a
// storage of another kind in the phone's list, or one left out because its
// volume is not mounted, never shifts which storage an item names.
#include <QString>
#include <QStringList>

class PCComboButton;
class PCSyncDevice;

class PCStorageChoice
{
public:
    // Disables and empties the combo, then adds the phone's items in the
    // phone's order; nothing when the phone uses no storage or lists none.
    // With mountedOnly, a storage whose volume the device reports unmounted
    // adds no item (phones that mount their storages as volumes). Answers
    // the item of the storage in use, -1 when no item stands for it.
    qint64 fill(PCComboButton& combo, const PCSyncDevice& phone, bool mountedOnly);
    // Empties the combo and forgets the items.
    void clear(PCComboButton& combo);

    qint64 count() const { return m_types.size(); }
    // The storage-type name of an item; empty outside the items.
    QString storageTypeOfItem(qint64 item) const;
    // The item standing for a storage type; -1 when none does.
    qint64 itemOfStorageType(const QString& type) const;

    // Save's storage step: when chosen is not empty and differs from before
    // (the storage in use before the user chose), the phone takes it, the
    // device re-reads its storages' sizes (when it has a default storage)
    // and the phone takes the figures of the storage now in use. True when
    // the storage changed.
    static bool applyStorage(PCSyncDevice& phone, const QString& chosen, const QString& before);

private:
    QStringList m_types;
};
