// Safari's Bookmarks.plist written back: a file Safarlet reads takes the
// changes of a pass (a bookmark added, the first entry renamed, the last
// removed), is written in the form it was read and read again. What was
// written reads, in that form, with the added bookmark in its folder; and a
// save after that reading, with nothing changed, leaves the file's bytes as
// they are.
#include "BookmarkFuzzHome.h"
#include "BookmarkTreeNode.h"
#include "PCIO_Sub_SF.h"
#include "QXBackList.h"
#include "WSBrowserBookmarkZelto.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QString addedUrl = QStringLiteral("http://write-back.example/");

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

BookmarkTreeNodePtr phoneNode(const QString& title, const QString& url)
{
    auto bookmark = std::make_shared<WSBrowserBookmarkZelto>();
    bookmark->setTitle(title);
    bookmark->setUrl(url);
    bookmark->setFolder(false);
    return BookmarkTreeNode::initWithBookMark(bookmark);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const BookmarkFuzzHome home;
    const QString path = home.path(QStringLiteral("Bookmarks.plist"));
    const QString state = home.path(QStringLiteral("Safari.state"));
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(input);
    }
    PCIO_Sub_SF first(nullptr);
    first.setMBookmarkFile(path);
    const std::unique_ptr<QXBackList> list = first.f_GetEditList();
    if (!list)
        return 0;
    const bool binary = contents(path).startsWith("bplist00");
    first.f_Add(std::any(phoneNode(QStringLiteral("Added"), addedUrl)), nullptr);
    if (list->f_Count() > 0) {
        first.f_Set(std::any(phoneNode(QStringLiteral("Renamed"), {})), 0, 0, nullptr);
        first.f_Del(0, list->f_Count() - 1);
    }
    // A file with a value no property list can hold is not written.
    if (!first.f_saveBK(state))
        return 0;
    const QByteArray written = contents(path);
    if (written.startsWith("bplist00") != binary)
        std::abort();

    PCIO_Sub_SF again(nullptr);
    again.setMBookmarkFile(path);
    const std::unique_ptr<QXBackList> reread = again.f_GetEditList();
    if (!reread)
        std::abort();
    bool found = false;
    for (qint64 i = 0; i < reread->f_Count() && !found; ++i) {
        const BookmarkTreeNodePtr node = BookmarkTreeNode::nodeOfItem(again.f_Get(0, i));
        found = node && node->url() == addedUrl;
    }
    if (!found)
        std::abort();
    if (!again.f_saveBK(state) || contents(path) != written)
        std::abort();
    return 0;
}
