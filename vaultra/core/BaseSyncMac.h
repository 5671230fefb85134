#pragma once
// The base of every Mac-side store: one category inside a phone's backup
// folder, one AES-encrypted XML file per item ("<id>.xml") and the index
// "SyncInfo.plist" (id text -> stamp).
//
// A backup writes into the work folder "Temp_<ModelName>"; the manager
// completes it by swapping the work folder in (doFishBackup). The work index
// is kept in memory and written once, when the transfer ends (endSync), so
// that a large category costs one index write, not one per item.
#include "BaseSyncAction.h"

#include <QHash>

#include <memory>

class DeviceIO;
class WSClassInfo;
class WSXMLElement;

class BaseSyncMac : public BaseSyncAction
{
public:
    explicit BaseSyncMac(std::shared_ptr<DeviceIO> io);
    ~BaseSyncMac() override;

    const std::shared_ptr<DeviceIO>& deviceIO() const { return m_deviceIO; }

    QString getRestoreUUID() const override { return m_restoreUUID; }
    void setRestoreUUID(const QString& uuid) override { m_restoreUUID = uuid; }
    void setIsBackup(bool backup) override { m_isBackup = backup; }
    bool isBackup() const { return m_isBackup; }

    // Reloads the index; subclasses also drop their item caches.
    virtual void resetDevice();

    // The folder name and the XML root element of an item file.
    virtual QString getModelName() const;
    virtual QString getHtmlName() const;

    // <root>/<UUID of the IO's phone>, made when missing; empty without an IO.
    QString syncUUIDDirectory() const;
    // The category folder and the work folder, each made when missing.
    QString getSyncPath() const;
    QString getTempSyncPath() const;
    QString getSyncFile(qint64 nID) const;
    QString getTempSyncFile(qint64 nID) const;
    QString getInfoFile() const;
    QString getTempInfoFile() const;

    // Reloads infoDictionary from the index file (empty when the file is
    // missing; false, and empty, when it exists but cannot be read) and
    // starts an empty work index.
    bool getInfoDictionary();
    const SyncList& infoDictionary() const { return m_infoDictionary; }
    // Waits for the item files still being written, first.
    const SyncList& tempDictionary();
    // The stamp of the id in the stored index, or an invalid variant.
    QVariant getDictionary(qint64 nID) const;
    // Into the work index; written by writeTempDictionary.
    void setDictionary(const QVariant& stamp, qint64 nID);
    // Out of the stored index, which is rewritten.
    void delDictionary(qint64 nID);
    // Waits for the item files still being written; an item whose file was
    // not written leaves the work index. Every step that hands the work
    // folder or the work index on calls it first.
    void finishItemFiles();
    // Writes the work index in place (it counts only with its folder); false
    // on failure.
    bool writeTempDictionary();

    // The root element of the decrypted item file in the category folder.
    std::unique_ptr<WSXMLElement> readFromFile(qint64 nID) const;
    // The item file in the work folder; false when nothing was written.
    bool saveTofile(const WSObjectPtr& item, qint64 nID);

    // Clears the work folder of an earlier run.
    void doStartBackup();
    // Completed: the work folder replaces the category folder (the old one
    // set aside until the new one is in); otherwise it is deleted. The
    // manager completes a whole backup through its journal instead.
    void doFishBackup(bool completed);

    // 0 here; the calendar and wallpaper stores count another backup's items.
    virtual qint64 restoreFileCount(const QString& backupUUID);

    // The category folder or the work folder, not made here.
    QString folderPath(bool work) const;

    // The typical Mac store: the index, and items read through itemClass
    // (cached); every write goes to the work folder.
    std::optional<SyncList> getList() override;
    WSObjectPtr get(qint64 nID) override;
    bool same(const WSObjectPtr& item, const WSObjectPtr& otherItem) override;
    bool supportAddBatch() override { return false; }
    bool supportEditBatch() override { return false; }
    int add(const WSObjectPtr& item, const QVariant& modify) override;
    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    int del(qint64 nID) override;
    bool answers(Optional operation) const override;
    // A backup makes the expected items' files, empty, while the transfer
    // still lists them; a file whose item does not come through add is
    // removed again before the work folder is handed on. A store answers
    // ExpectItems only if every item of its backup comes through this add.
    void expectItems(const QList<qint64>& ids) override;
    // A backup's end writes the work index.
    void endSync(bool backup) override;

    QString className() const override { return QStringLiteral("BaseSyncMac"); }

protected:
    // The web-service class of the category's items; none in the base.
    virtual const WSClassInfo* itemClass() const;
    // The id under which an item is filed; subclasses read it from the item.
    virtual qint64 itemID(const WSObjectPtr& item) const;
    void clearCache() { m_cache.clear(); }
    // The crypt key of the phone in a backup, of the restored backup otherwise.
    QString cryptKey() const;

private:
    class ItemFileWriter;
    // The running backup's writer, started with the work folder; null when
    // the work folder cannot be made or there is no key. Any id of the
    // category names the folder.
    ItemFileWriter* itemFileWriter(qint64 nID);

    QString baseDirectory() const;

    std::shared_ptr<DeviceIO> m_deviceIO;
    SyncList m_infoDictionary;
    SyncList m_tempDictionary;
    QHash<qint64, WSObjectPtr> m_cache;
    QString m_restoreUUID;
    bool m_isBackup = false;
    mutable QString m_cryptKey;
    mutable QString m_cryptKeyUUID;
    // The work folder of the running backup, settled by doStartBackup and
    // made by its first item: item files do not resolve the root again for
    // each item.
    QString m_workFolder;
    mutable bool m_workFolderMade = false;
    // A backup's item files are made and written on threads of their own,
    // while the transfer lists and reads the next items.
    std::unique_ptr<ItemFileWriter> m_itemFileWriter;
};

using BaseSyncMacPtr = std::shared_ptr<BaseSyncMac>;
