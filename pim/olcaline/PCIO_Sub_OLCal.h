#pragma once
// The Mac side of Olcaline: Outlook's calendar events, read and written only
// through the scripts composed here. Every index names a position in the
// event order of the latest edit-list read (m_list).
#include "IQXIO.h"
#include "OLCAL_PCOB.h"
#include "PCIO_Item.h"
#include "ScriptDescriptor.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

class WSPSCalEvent;

class PCIO_Sub_OLCal : public IQXIO
{
public:
    PCIO_Sub_OLCal();

    // The script texts.
    static const QString fullListScript;
    static const QString classicListScript;
    static const QString quitScript;
    static QString getScript(qint64 id);
    static QString addScript(const WSPSCalEvent& event);
    static QString setScript(qint64 id, const WSPSCalEvent& event);
    static QString deleteScript(qint64 id);
    static QString findScript(const QString& key, const QString& start, const QString& end);

    // Rows are OLCAL_PCOBPtr.
    std::optional<QXItemNList> f_GetEditListN() override;
    std::unique_ptr<QXBackList> f_GetEditList() override;
    // A PCIO_ItemPtr whose item is the event's 15-value ScriptDescriptorPtr.
    std::any f_Get(qint64 nid, qint64 nindex) override;
    // Items are std::shared_ptr<WSPSCalEvent>.
    qint64 f_Add(const std::any& item, QxBackItem* prt) override;
    qint64 f_Set(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt) override;
    qint64 f_Del(qint64 nid, qint64 nindex) override;
    qint64 f_FindItem(const std::any& item, QXBackList* list) override;
    qint64 f_FindItemN(const std::any& item, const QXItemNList& items) override;
    QString f_GetID() override { return QStringLiteral("Outlook"); }
    bool f_IsOK() override { return false; }
    bool f_IsSame(const std::any&) override { return false; }

    // Runs the text; after a failure, once per edit-list read, quits
    // Outlook and tries again.
    ScriptDescriptorPtr doScrip(const QString& script);

    // Whether an entry from start to end (ms), recurring by rule when one
    // is given, touches the sync period.
    bool checkTime(qint64 start, qint64 end, const QString& rule) const;

    // The excluded dates of an event's iCalendar text.
    static QList<QDateTime> getEXDATEByParseStr(const QString& icalendar);
    // The zone of an EXDATE line's TZID names: a known zone whose name
    // holds one of them, Windows' name of one, else the system's.
    static QTimeZone zoneOfNames(const QStringList& names);

    const QList<qint64>& eventIds() const { return m_list; }

private:
    qint64 idAt(qint64 index) const;

    QString m_sGetC;
    QList<qint64> m_list;
    QList<QList<QDateTime>> m_exceptionlist;
    // Every event id in Outlook's own order, as the last list read them:
    // the find script counts over these.
    QList<qint64> m_allIds;
    bool bQuitedApp = false;
};

// Whether the recurrence record names a series Outlook repeats.
bool f_initWithmm(const ScriptDescriptorPtr& recurrence);
