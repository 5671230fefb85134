#pragma once
// The backed-up notes archive: folder "MirelNotes", the archive encrypted as
// 0.xml and the index entry "0". Nothing is compared: a restore sends it.
#include "BaseSyncMac.h"

class MirelNotesSyncMac : public BaseSyncMac
{
public:
    explicit MirelNotesSyncMac(std::shared_ptr<DeviceIO> io);
    ~MirelNotesSyncMac() override;

    QString getModelName() const override { return QStringLiteral("MirelNotes"); }
    QString getHtmlName() const override { return QStringLiteral("MirelNotes"); }

    std::optional<SyncList> getList() override;
    WSObjectPtr get(qint64 nID) override;
    int add(const WSObjectPtr& item, const QVariant& modify) override;
    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    int del(qint64 nID) override;
    bool same(const WSObjectPtr&, const WSObjectPtr&) override { return false; }
    bool needCompare() override { return false; }

    QString className() const override { return QStringLiteral("MirelNotesSyncMac"); }
};
