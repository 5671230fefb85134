#pragma once
// The phone's multimedia messages as a store: every stamp is 0, so a backup
// fetches every message and a restore compares them all. A restore adds one
// message at a time, under new part file names, then uploads each part's
// content into the part the phone made.
#include "BaseSyncPhone.h"

#include <QHash>

class MMSIO;
WS_DECLARE_CLASS(WSMMSMessage)

class MMSSyncPhone : public BaseSyncPhone
{
public:
    explicit MMSSyncPhone(std::shared_ptr<DeviceIO> io);
    ~MMSSyncPhone() override;

    std::optional<SyncList> getList() override;
    WSObjectPtr get(qint64 nID) override;
    // item: an MMSRestoreItem.
    int add(const WSObjectPtr& item, const QVariant& modify) override;
    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    int del(qint64 nID) override;
    bool same(const WSObjectPtr&, const WSObjectPtr&) override { return false; }
    bool supportAddBatch() override { return false; }
    bool supportEditBatch() override { return false; }

    // The last component of the path without extension, "_New", then the
    // extension after a dot when there is one.
    static QString getNewFilePathName(const QString& path);
    // The message to send for a backed-up one; the id only when it is 0 or more.
    std::shared_ptr<WSMMSMessage> newWSMMSMessage(const WSMMSMessage& source, qint64 nID) const;

    QString className() const override { return QStringLiteral("MMSSyncPhone"); }

private:
    std::shared_ptr<MMSIO> mmsIO() const;

    QHash<QString, std::shared_ptr<WSMMSMessage>> m_dataDictionary;
};
