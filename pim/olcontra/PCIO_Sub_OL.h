#pragma once
// The Mac side of Olcontra: Outlook's contacts, read and written only
// through the scripts this store composes. Every index names a position in
// the contact order of the latest edit-list read (m_list).
#include "IQXIO.h"
#include "OL_PCOB.h"
#include "ScriptDescriptor.h"

#include <QList>
#include <QString>

class PCIO_Sub_OL : public IQXIO
{
public:
    PCIO_Sub_OL();

    // The script texts of the reads and the frames.
    static const QString fullListScript;
    static const QString fastListScript;
    static const QString categoryIdsScript;
    static const QString categoryNamesScript;
    static const QString addressBooksScript;
    static const QString quitScript;
    static QString addFrame(const QString& body);
    static QString contactFrame(qint64 id, const QString& body);
    static QString deleteFrame(qint64 id);
    static QString findScript(const QString& key);
    // The body of the single-contact read.
    static QString getContactBody();
    // The bodies of an add and of an update of the contact (g_bEdit set here).
    static QString addBody(const std::shared_ptr<class WSPSRawContact>& contact);
    static QString updateBody(const std::shared_ptr<class WSPSRawContact>& contact);

    std::unique_ptr<QXBackList> f_GetEditList() override;
    std::optional<QXItemNList> f_GetEditListN() override;
    // A ScriptDescriptorPtr: the 39-item list of one contact.
    std::any f_Get(qint64 nid, qint64 nindex) override;
    // Items are std::shared_ptr<WSPSRawContact>.
    qint64 f_Add(const std::any& item, QxBackItem* prt) override;
    qint64 f_Set(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt) override;
    qint64 f_Del(qint64 nid, qint64 nindex) override;
    qint64 f_FindItem(const std::any& item, QXBackList* list) override;
    qint64 f_FindItemN(const std::any& item, const QXItemNList& items) override;
    QString f_GetID() override { return QStringLiteral("Outlook"); }
    bool f_IsOK() override { return false; }
    bool f_IsSame(const std::any&) override { return false; }

    QStringList getContactFolderInfos();
    // Runs the text; after a failure, once per edit-list read, quits
    // Outlook and tries again.
    ScriptDescriptorPtr doScrip(const QString& script);

    const QList<qint64>& contactIds() const { return m_list; }

private:
    qint64 idAt(qint64 index) const;

    QString m_sGetC;
    QList<qint64> m_list;
    bool bQuitedApp = false;
};
