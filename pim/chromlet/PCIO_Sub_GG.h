#pragma once
// Chromlet's Mac side: the folder "Zelto Bookmarks" of Chrome's bookmarks
// bar, read and changed through Chrome's scripts.
#include "BookmarkTreeNode.h"
#include "IQXIO.h"

#include <QVariant>

class PCIO_Sub_GG : public IQXIO
{
public:
    explicit PCIO_Sub_GG(IQXDeivceIO* phoneIO);

    // The script texts, with titles and addresses escaped for AppleScript.
    static QString newFolderScript(const QString& parentPath, const QString& title);
    static QString newBookmarkScript(const QString& parentPath, const QString& url, const QString& title);
    static QString renameScript(const QString& path, const QString& title);
    static QString deleteScript(const QString& path);

    BookmarkTreeNodePtr treeNodeFromArray(const QList<std::shared_ptr<class WSBrowserBookmarkZelto>>& records);
    QString getBookmarkTreeString(const BookmarkTreeNodePtr& node) const;
    // False when Chrome did not make it.
    bool addUrlItem(const BookmarkTreeNodePtr& parent, const BookmarkTreeNodePtr& newNode);
    bool editUrlItem(const BookmarkTreeNodePtr& node, const QString& title);
    bool deleteUrlItem(const BookmarkTreeNodePtr& node);
    BookmarkTreeNodePtr treeNodeFromDictionary(const QVariantMap& entry, bool root = true);
    QVariantMap dictionaryFromTreeNode(const BookmarkTreeNodePtr& node);

    std::unique_ptr<QXBackList> f_GetEditList() override;
    std::any f_Get(qint64 nid, qint64 nindex) override;
    qint64 f_Add(const std::any& item, QxBackItem* prt) override;
    qint64 f_Set(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt) override;
    qint64 f_Del(qint64 nid, qint64 nindex) override;
    qint64 f_FindItem(const std::any& item, QXBackList* list) override;
    bool f_IsOK() override;
    QString f_GetID() override { return QStringLiteral("Chrome"); }
    bool f_IsSame(const std::any&) override { return false; }
    void f_failAddID(qint64) override {}

    std::any f_LoadBK(const QString& path);
    bool f_saveBK(const QString& path);
    qint64 f_PHSTATE(const std::any& saved, const std::any& node);
    qint64 f_PCSTATE(const std::any& saved, const std::any& node);

private:
    qint64 chromeId(const BookmarkTreeNodePtr& node) const;

    BookmarkTreeNodePtr _bootNode;
    qint64 _bootID = -1;
    QList<BookmarkTreeNodePtr> mBookmarksBack;
    // The edit list handed to the pass, which keeps it for the pass's length.
    QXBackList* _backList = nullptr;
    bool _isFolderSupported = false;
    BookmarkTreeNodePtr _bootNodeOldPC;
    BookmarkTreeNodePtr _bootNodeOldPH;
};
