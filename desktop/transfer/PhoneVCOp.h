#pragma once
// Deletes the phone files the user chose on the phone's own music (type 0)
// or gallery (type 1) page: the selection of the shared selection centre,
// or the items under "data" of dicParam (the photo detail page's one item).
// Each item is a description whose phone path is its "PC_Media_ID", else its
// "PC_Media_Path". The library records of the deleted files are then judged
// again; their sync-database rows stay.
#include "QVKeyedTask.h"

#include <QVariantMap>

#include <atomic>

class PhoneVCOp : public QVKeyedTask
{
public:
    enum PhonePage : qint32 { MusicPage = 0, GalleryPage = 1 };

    PhoneVCOp();

    // Sets isCancel, then cancels as every task does; read at the next item.
    void cancel();
    bool isCancel() const { return m_isCancel.load() || isCancelled(); }

    qint32 _PhoneVcOpType() const { return m_phoneVcOpType.load(); }
    void set_PhoneVcOpType(qint32 type) { m_phoneVcOpType.store(type); }
    QVariantMap dicParam() const;
    void setDicParam(const QVariantMap& param);

    // percent, at least 1 shown.
    void setProcess(double percent);
    // Posts the notification named under "notification", with no object.
    static void postNotification(const QVariantMap& notification);
    void removeMediaFromPhoenVC();

protected:
    void main() override;

private:
    QVariantList items() const;

    std::atomic<bool> m_isCancel{false};
    std::atomic<qint32> m_phoneVcOpType{MusicPage};
    mutable std::mutex m_paramLock;
    QVariantMap m_dicParam;
};
