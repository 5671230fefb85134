// Drops on image views go to the page in the centre column: the song list
// of a music page showing songs, else the collection view of a music, music
// detail, gallery or icons page; nowhere else.
#include "OBLViewController.h"
#include "QVDropPages.h"
#include "QVImageView.h"
#include "QVMediaSplitViewController.h"

#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <functional>

namespace {

class RecordingTarget : public QVDropTarget, public QVSongDropTarget, public QVDropCollectionController
{
public:
    explicit RecordingTarget(QString name)
        : m_name(std::move(name))
    {
    }
    Qt::DropAction draggingEntered(QDropEvent*) override { return record(u" entered", Qt::CopyAction); }
    bool performDragOperation(QDropEvent*) override { return record(u" perform", true); }
    Qt::DropAction songViewDraggingEntered(QDropEvent*) override { return record(u" songs entered", Qt::MoveAction); }
    bool songViewPerformDragOperation(QDropEvent*) override { return record(u" songs perform", true); }
    QVDropTarget* collectionView() override { return this; }

    QStringList calls;

private:
    template<class T>
    T record(QStringView what, T answer)
    {
        calls.append(m_name + what.toString());
        return answer;
    }
    QString m_name;
};

class MusicPage : public OBLViewController, public QVMusicDropPage
{
public:
    explicit MusicPage(int groupType)
        : m_groupType(groupType)
    {
    }
    int currentGroupType() const override { return m_groupType; }
    QVSongDropTarget* songVC() override { return &target; }
    QVDropCollectionController* collectionVC() override { return &target; }
    RecordingTarget target{QStringLiteral("music")};

private:
    int m_groupType;
};

class MusicDetailPage : public OBLViewController, public QVMusicDetailDropPage
{
public:
    QVDropCollectionController* wfCollectionVC() override { return &target; }
    RecordingTarget target{QStringLiteral("waterfall")};
};

class GalleryPage : public OBLViewController, public QVGalleryDropPage
{
public:
    explicit GalleryPage(int category)
        : m_category(category)
    {
    }
    int category() const override { return m_category; }
    QVDropCollectionController* collectionVC() override { return &target; }
    RecordingTarget target{QStringLiteral("gallery")};

private:
    int m_category;
};

class IconsPage : public OBLViewController, public QVIconsDropPage
{
public:
    QVDropCollectionController* collectionVC() override { return &target; }
    RecordingTarget target{QStringLiteral("icons")};
};

RecordingTarget* targetOf(OBLViewController* page)
{
    if (auto* p = dynamic_cast<MusicPage*>(page))
        return &p->target;
    if (auto* p = dynamic_cast<MusicDetailPage*>(page))
        return &p->target;
    if (auto* p = dynamic_cast<GalleryPage*>(page))
        return &p->target;
    if (auto* p = dynamic_cast<IconsPage*>(page))
        return &p->target;
    return nullptr;
}

void showInCentre(std::shared_ptr<OBLViewController> page)
{
    QVMediaSplitViewController::sharedQVMediaSplitViewController()->setCenterVC(std::move(page));
}

bool forbiddenCursorShown()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::ForbiddenCursor;
}

} // namespace

TEST(desktopQVImageView, dropsGoToTheCentrePage)
{
    struct Case
    {
        const char* name;
        std::function<std::shared_ptr<OBLViewController>()> page;
        // Calls the page's views see for one enter and one drop; none where
        // no page takes the drop.
        QStringList calls;
    };
    const auto make = [](auto page) { return [page] { return std::shared_ptr<OBLViewController>(page()); }; };
    const QStringList none;
    const Case cases[] = {
        {"music showing songs", make([] { return new MusicPage(2); }), {"music songs entered", "music songs perform"}},
        {"music by artist", make([] { return new MusicPage(0); }), {"music entered", "music perform"}},
        {"music by album", make([] { return new MusicPage(1); }), {"music entered", "music perform"}},
        {"music by genre", make([] { return new MusicPage(3); }), {"music entered", "music perform"}},
        {"music playlists", make([] { return new MusicPage(4); }), {"music entered", "music perform"}},
        {"music of another group", make([] { return new MusicPage(5); }), none},
        {"music detail", make([] { return new MusicDetailPage; }), {"waterfall entered", "waterfall perform"}},
        {"gallery 0", make([] { return new GalleryPage(0); }), {"gallery entered", "gallery perform"}},
        {"gallery 1", make([] { return new GalleryPage(1); }), {"gallery entered", "gallery perform"}},
        {"gallery 2", make([] { return new GalleryPage(2); }), none},
        {"icons", make([] { return new IconsPage; }), {"icons entered", "icons perform"}},
        {"another page", make([] { return new OBLViewController; }), none},
        {"no page", [] { return std::shared_ptr<OBLViewController>(); }, none},
    };
    QMimeData data;
    data.setText(QStringLiteral("drag"));
    for (const Case& c : cases) {
        const std::shared_ptr<OBLViewController> page = c.page();
        showInCentre(page);
        QVImageView view;
        QDropEvent drag(QPointF(1, 1), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        const Qt::DropAction entered = view.draggingEntered(&drag);
        const bool performed = view.performDragOperation(&drag);
        RecordingTarget* target = targetOf(page.get());
        EXPECT_EQ(target ? target->calls : QStringList(), c.calls) << c.name;
        EXPECT_EQ(entered == Qt::IgnoreAction, c.calls.isEmpty()) << c.name;
        EXPECT_EQ(performed, !c.calls.isEmpty()) << c.name;
        EXPECT_FALSE(forbiddenCursorShown()) << c.name; // the drop put the cursor back
    }
}

TEST(desktopQVImageView, notAllowedCursorWhileNoPageTakesTheDrag)
{
    showInCentre(std::make_shared<GalleryPage>(2));
    QMimeData data;
    QVImageView view;

    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(enter.isAccepted()); // so that the leave comes
    EXPECT_TRUE(forbiddenCursorShown());
    QDragMoveEvent move(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &move);
    EXPECT_FALSE(move.isAccepted());
    QDragMoveEvent again(QPoint(3, 3), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &again);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&view, &leave);
    // One push however often the drag moved, one pop at the end.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    auto icons = std::make_shared<IconsPage>();
    showInCentre(icons);
    QDragEnterEvent enterIcons(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &enterIcons);
    EXPECT_TRUE(enterIcons.isAccepted());
    EXPECT_EQ(enterIcons.dropAction(), Qt::CopyAction);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(icons->target.calls, QStringList({"icons entered", "icons perform"}));
}
