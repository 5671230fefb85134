#pragma once
// Foxlet's phone side: the phone's bookmarks as a tree, over Phonio's
// bookmark IO. Folder-capable phones hang entries under their parents;
// other phones hang every bookmark under the root.
#include "BookmarkTreeNode.h"
#include "IQXIO.h"

class WSBrowserBookmark;
class WSBrowserBookmarkZelto;

class PHIO_Sub_FF : public IQXIO
{
public:
    // None without a phone IO.
    static std::unique_ptr<PHIO_Sub_FF> initWithDC(IQXDeivceIO* phoneIO);

    std::unique_ptr<QXBackList> f_GetEditList() override;
    std::any f_Get(qint64 nid, qint64 nindex) override;
    qint64 f_Add(const std::any& item, QxBackItem* prt) override;
    qint64 f_Set(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt) override;
    qint64 f_Del(qint64 nid, qint64 nindex) override;
    bool f_IsOK() override;
    QString f_GetID() override;
    qint64 f_FindItem(const std::any&, QXBackList*) override { return -1; }
    bool f_IsSame(const std::any&) override { return false; }

    std::shared_ptr<WSBrowserBookmarkZelto> newWSBrowserBookmarkZelto(const BookmarkTreeNodePtr& source, qint64 nID, qint64 parentID);
    std::shared_ptr<WSBrowserBookmark> newWSBrowserBookmark(const BookmarkTreeNodePtr& source, qint64 nID, qint64 parentID);
    std::shared_ptr<WSBrowserBookmarkZelto> addMarkBookZelto(const BookmarkTreeNodePtr& source, qint64 parentID);
    std::shared_ptr<WSBrowserBookmark> addMarkBook(const BookmarkTreeNodePtr& source, qint64 parentID);

    const BookmarkTreeNodePtr& bootNode() const { return _bootNode; }

protected:
    // tag names the browser in the log lines ("FF", "SF", "GG").
    explicit PHIO_Sub_FF(const char* tag = "FF") : m_tag(tag) {}

private:
    const char* m_tag;

    BookmarkTreeNodePtr _bootNode;
    bool _isFolderSupported = false;
    // A write of this run the phone refused.
    bool m_writeFailed = false;
};
