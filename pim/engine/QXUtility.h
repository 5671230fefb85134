#pragma once
// The engine's free helpers: script runs and descriptor readers, date
// conversions, data-to-text conversions, the GUID comparison and the guarded
// map store.
#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <QtGlobal>

#include <memory>

class IQXDeivceIO;
class QTimeZone;
class QXBackList;

class ScriptDescriptor;
using ScriptDescriptorPtr = std::shared_ptr<const ScriptDescriptor>;

// Engine values, fixed by the first plug-in object of the bundle:
// seconds from 1970 back to 1904 (negative), and the local offset from UTC
// at that moment (kept for what reads it; the long-date conversions use the
// offset of each instant).
extern qint64 g_nDC;
extern qint64 g_LOff;
void QXInitEngineValues();

// The result descriptor of running a script; null when it fails.
ScriptDescriptorPtr f_DoScrip(const QString& script);
// Whether the application with the identifier is installed.
bool findOutlook(const QString& bundleIdentifier);

bool f_GetEDBOOL(const ScriptDescriptorPtr& list, qint64 index);
quint32 f_GetEDTYPE(const ScriptDescriptorPtr& list, qint64 index);
qint32 f_GetEDINT(const ScriptDescriptorPtr& list, qint64 index);
QString f_GetEDStr(const ScriptDescriptorPtr& list, qint64 index);
qint64 f_GetEDLDT(const ScriptDescriptorPtr& list, qint64 index);
bool f_kGetEDBOOL(const ScriptDescriptorPtr& record, quint32 keyword);
quint32 f_kGetEDTYPE(const ScriptDescriptorPtr& record, quint32 keyword);
qint32 f_kGetEDINT(const ScriptDescriptorPtr& record, quint32 keyword);
qint64 f_kGetEDLDT(const ScriptDescriptorPtr& record, quint32 keyword);

// Long date time (seconds since 1904 local time) to engine time (ms since
// 1970 UTC), with the zone's offset at that instant; -1 for short data.
qint64 QXLongDateToTime(const QByteArray& data);
qint64 QXLongDateToTime(const QByteArray& data, const QTimeZone& zone);
QByteArray QXTimeToLongDate(qint64 engineTime);
QByteArray QXTimeToLongDate(qint64 engineTime, const QTimeZone& zone);

qint64 f_local_(qint64 secondsUtc);
qint64 f_TimeWithSTR(const QString& text);
qint64 f_DateWithSTR(const QString& text);
QString f_STRWithTime(qint64 engineTime);
QString f_NewSTR(const QString& text);
QString f_PH_D_S(const QByteArray& data);
QString f_PC_D_S(const QByteArray& data);
QString f_PH_PC(const QString& base64);
QString f_GetTRUESTR(const QString& text);
bool f_IsSameGUID(const unsigned char* a, const unsigned char* b);
void f_SafeSetObject(QVariantMap* map, const QVariant& object, const QString& key);

// Personal data in logs: the first character and "***".
QString QXMask(const QString& text);

// After an asynchronous calendar pass has completed: tells the phone which
// of its traced events the pass took in.
void QXInformTracedEvents(IQXDeivceIO& phone, const QXBackList* stored);
