#pragma once
// The notes archive on the phone: one item ("0", stamp 0). While the
// category is transferred the phone is told every 9 seconds that a copy runs.
#include "BaseSyncPhone.h"

#include <QByteArray>

class BARCopyReport;
class MirelNotesIO;

class MirelNotesSyncPhone : public BaseSyncPhone
{
public:
    explicit MirelNotesSyncPhone(std::shared_ptr<DeviceIO> io);
    ~MirelNotesSyncPhone() override;

    std::optional<SyncList> getList() override;
    WSObjectPtr get(qint64 nID) override;
    int add(const WSObjectPtr& item, const QVariant& modify) override;
    int set(const WSObjectPtr& item, const QVariant& modify, qint64 nID) override;
    int del(qint64 nID) override;
    bool same(const WSObjectPtr&, const WSObjectPtr&) override { return false; }
    bool supportAddBatch() override { return false; }
    bool supportEditBatch() override { return false; }
    bool answers(Optional operation) const override;
    void startSync(bool backup) override;
    void endSync(bool backup) override;

    void copyingReport();

    QString className() const override { return QStringLiteral("MirelNotesSyncPhone"); }

private:
    std::shared_ptr<MirelNotesIO> notesIO() const;

    QByteArray m_data;
    std::unique_ptr<BARCopyReport> m_copyTimer;
};
