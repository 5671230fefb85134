#include "IQXIO.h"

#include "IQXDeivceIO.h"

qint64 IQXIO::f_Add(const std::any&, QxBackItem*) { return -1; }
qint64 IQXIO::f_Set(const std::any&, qint64, qint64, QxBackItem*) { return -1; }
qint64 IQXIO::f_Del(qint64, qint64) { return -1; }
std::any IQXIO::f_Get(qint64, qint64) { return {}; }
std::unique_ptr<QXBackList> IQXIO::f_GetEditList() { return nullptr; }
std::unique_ptr<QXBackList> IQXIO::f_GetEditListX(const std::any&) { return f_GetEditList(); }
std::optional<QXItemNList> IQXIO::f_GetEditListN() { return std::nullopt; }
bool IQXIO::f_IsSame(const std::any&) { return false; }
bool IQXIO::f_IsOK() { return false; }
QString IQXIO::f_GetID() { return QStringLiteral(""); }
qint64 IQXIO::f_FindItemN(const std::any&, const QXItemNList&) { return -1; }
qint64 IQXIO::f_FindItem(const std::any&, QXBackList*) { return -1; }
void IQXIO::f_SetSyncPeriod(const QDateTime&, const QDateTime&) {}
void IQXIO::f_SetStorageType(const QString&) {}
void IQXIO::f_SetRule(qint64) {}
qint64 IQXIO::f_AddEx(const std::any&, QxBackItem*) { return -1; }
qint64 IQXIO::f_GetAddData(QxBackItem*, qint64) { return 0; }
qint64 IQXIO::f_SetEx(const std::any&, qint64) { return -1; }
qint64 IQXIO::f_GetSetData(QxBackItem*, qint64) { return 0; }

qint64 IQXIO::f_ASyncAddData(QxBackItem* records, qint64 nKBIMax, const QString& uuid, bool lastBatch)
{
    if (!m_DC)
        return -1;
    const qint64 count = m_DC->doASync(0, uuid, lastBatch);
    for (qint64 i = 0; records && i < count && i < nKBIMax; ++i) {
        records[i].nIDPH = -1;
        records[i].ldtPH = -1;
        records[i].nVerPH = -1;
    }
    return count;
}

qint64 IQXIO::f_ASyncSetData(QxBackItem* records, qint64 nKBIMax, const QString& uuid, bool lastBatch)
{
    if (!m_DC)
        return -1;
    const qint64 count = m_DC->doASync(1, uuid, lastBatch);
    for (qint64 i = 0; records && i < count && i < nKBIMax; ++i) {
        records[i].ldtPH = -1;
        records[i].nVerPH = -1;
    }
    return count;
}

bool IQXIO::f_isDoingASync() { return m_DC && !m_DC->getASyncUUID().isEmpty(); }
bool IQXIO::f_IsDevReset() { return m_DC && m_DC->isDeviceReset(); }
qint64 IQXIO::f_AddN(const std::any&, QxBackItem*) { return -1; }
qint64 IQXIO::f_AddExN(const std::any&, QxBackItem*) { return -1; }
qint64 IQXIO::f_SetN(const std::any&, qint64, qint64, QxBackItem*) { return -1; }
qint64 IQXIO::f_SetExN(const std::any&, qint64, qint64, QxBackItem*) { return -1; }
qint64 IQXIO::f_ASyncAddEx(const std::any&, QxBackItem*) { return -1; }
qint64 IQXIO::f_ASyncAddExN(const std::any&, QxBackItem*) { return -1; }
qint64 IQXIO::f_ASyncSetEx(const std::any&, qint64, qint64, QxBackItem*) { return -1; }
qint64 IQXIO::f_ASyncSetExN(const std::any&, qint64, qint64, QxBackItem*) { return -1; }
void IQXIO::f_failAddID(qint64) {}

bool IQXIO::f_Commit()
{
    return true;
}

void IQXIO::f_FillStamps(QXBackList&) {}

bool IQXIO::f_Discard()
{
    return false;
}

bool IQXIO::f_IsHeld(const QxBackItem&)
{
    return false;
}

bool IQXIO::f_IsNotRead(qint64)
{
    return false;
}

QStringList IQXIO::f_NotReadNames()
{
    return {};
}

QString IQXIO::f_NameOf(qint64 nid, qint64)
{
    return QString::number(nid);
}
