// Drops on the image views go to the page in the centre column: the song
// list of a music page showing songs, else the collection view of a music,
// music detail, gallery or icons page; nowhere else. The empty pages' image
// views keep their picture after a drop a collection view took.
#include "DropImageView.h"
#include "OBLViewController.h"
#include "PCEmptyImageView.h"
#include "QVCentrePage.h"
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
    bool performDragOperation(QDropEvent*) override { return record(u" perform", succeeds); }
    Qt::DropAction songViewDraggingEntered(QDropEvent*) override { return record(u" songs entered", Qt::MoveAction); }
    bool songViewPerformDragOperation(QDropEvent*) override { return record(u" songs perform", succeeds); }
    QVDropTarget* collectionView() override { return this; }

    QStringList calls;
    bool succeeds = true;

private:
    template<class T>
    T record(QStringView what, T answer)
    {
        calls.append(m_name + what.toString());
        return answer;
    }
    QString m_name;
};

class Page : public OBLViewController
{
public:
    RecordingTarget target{QStringLiteral("page")};
};

class MusicPage : public Page, public QVMusicDropPage
{
public:
    explicit MusicPage(int groupType)
        : m_groupType(groupType)
    {
    }
    int currentGroupType() const override { return m_groupType; }
    QVSongDropTarget* songVC() override { return &target; }
    QVDropCollectionController* collectionVC() override { return &target; }

private:
    int m_groupType;
};

class MusicDetailPage : public Page, public QVMusicDetailDropPage
{
public:
    QVDropCollectionController* wfCollectionVC() override { return &target; }
};

class GalleryPage : public Page, public QVGalleryDropPage
{
public:
    explicit GalleryPage(int category)
        : m_category(category)
    {
    }
    int category() const override { return m_category; }
    QVDropCollectionController* collectionVC() override { return &target; }

private:
    int m_category;
};

class IconsPage : public Page, public QVIconsDropPage
{
public:
    QVDropCollectionController* collectionVC() override { return &target; }
};

// The centre page for the length of a case.
class CentrePage
{
public:
    explicit CentrePage(std::shared_ptr<OBLViewController> page)
    {
        QVCentrePage::setSource([page] { return page; });
    }
    ~CentrePage() { QVCentrePage::setSource({}); }
};

using ViewMaker = std::function<std::unique_ptr<QVImageView>()>;

const std::pair<const char*, ViewMaker> kViews[] = {
    {"QVImageView", [] { return std::make_unique<QVImageView>(); }},
    {"DropImageView", [] { return std::make_unique<DropImageView>(); }},
    {"PCEmptyImageView", [] { return std::make_unique<PCEmptyImageView>(); }},
};

} // namespace

TEST(controlsDropImageViews, dropsGoToTheCentrePage)
{
    struct Case
    {
        const char* name;
        std::function<std::shared_ptr<OBLViewController>()> page;
        // What the page's views see of one enter and one drop; none where no
        // page takes the drop.
        QStringList calls;
    };
    const auto make = [](auto page) { return [page] { return std::shared_ptr<OBLViewController>(page()); }; };
    const QStringList none;
    const QStringList songs{"page songs entered", "page songs perform"};
    const QStringList collection{"page entered", "page perform"};
    const Case cases[] = {
        {"music showing songs", make([] { return new MusicPage(2); }), songs},
        {"music by artist", make([] { return new MusicPage(0); }), collection},
        {"music by album", make([] { return new MusicPage(1); }), collection},
        {"music playlists", make([] { return new MusicPage(3); }), collection},
        {"music genres", make([] { return new MusicPage(4); }), collection},
        {"music of a later group type", make([] { return new MusicPage(5); }), none},
        {"music detail", make([] { return new MusicDetailPage; }), collection},
        {"gallery 0", make([] { return new GalleryPage(0); }), collection},
        {"gallery 1", make([] { return new GalleryPage(1); }), collection},
        {"gallery 2", make([] { return new GalleryPage(2); }), none},
        {"icons", make([] { return new IconsPage; }), collection},
        {"home page", make([] { return new OBLViewController; }), none},
        {"no page", [] { return std::shared_ptr<OBLViewController>(); }, none},
    };
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.mp3"))});
    for (const auto& [viewName, makeView] : kViews) {
        for (const Case& c : cases) {
            const std::shared_ptr<OBLViewController> page = c.page();
            const CentrePage centre(page);
            const std::unique_ptr<QVImageView> view = makeView();
            QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view.get(), &enter);
            QDragMoveEvent move(QPoint(2, 2), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view.get(), &move);
            QDropEvent drop(QPointF(2, 2), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view.get(), &drop);

            auto* recorded = dynamic_cast<Page*>(page.get());
            QStringList calls = recorded ? recorded->target.calls : QStringList();
            if (calls.size() == 3)
                calls.removeAt(1); // moving asks the page again, as entering does
            EXPECT_EQ(calls, c.calls) << viewName << ": " << c.name;
            // A refused drag is refused while it moves (the not-allowed
            // cursor) and its drop fails; no cursor of our own is left.
            EXPECT_EQ(move.isAccepted(), !c.calls.isEmpty()) << viewName << ": " << c.name;
            EXPECT_EQ(drop.isAccepted(), !c.calls.isEmpty()) << viewName << ": " << c.name;
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << viewName << ": " << c.name;
        }
    }
}

TEST(controlsDropImageViews, emptyPageImageKeptAfterADropThroughACollection)
{
    struct Case
    {
        const char* name;
        int groupType;
        bool dropSucceeds;
        bool kept;
    };
    const Case cases[] = {
        {"through a collection view", 3, true, true},
        {"through the songs view", 2, true, false},
        {"refused by the collection view", 3, false, false},
    };
    QMimeData data;
    for (const auto& [viewName, makeView] : kViews) {
        const bool marks = qstrcmp(viewName, "QVImageView") != 0;
        for (const Case& c : cases) {
            auto page = std::make_shared<MusicPage>(c.groupType);
            page->target.succeeds = c.dropSucceeds;
            const CentrePage centre(page);
            const std::unique_ptr<QVImageView> view = makeView();
            QPixmap shown(4, 4);
            shown.fill(Qt::blue);
            view->setImage(shown);
            QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            EXPECT_EQ(view->performDragOperation(&drop), c.dropSucceeds) << viewName << ": " << c.name;

            QPixmap dropped(4, 4);
            dropped.fill(Qt::red);
            view->setImage(dropped);
            const bool kept = view->pixmap().toImage().pixelColor(0, 0) == QColor(Qt::blue);
            EXPECT_EQ(kept, marks && c.kept) << viewName << ": " << c.name;
            // Only the one image after the drop is ignored.
            view->setImage(dropped);
            EXPECT_EQ(view->pixmap().toImage().pixelColor(0, 0), QColor(Qt::red)) << viewName << ": " << c.name;
        }
    }
}

// The window shell fills the accessor with its centre pane.
TEST(controlsDropImageViews, centrePageIsTheMediaSplitsCentre)
{
    auto icons = std::make_shared<IconsPage>();
    QVMediaSplitViewController::sharedQVMediaSplitViewController()->setCenterVC(icons);
    EXPECT_EQ(QVCentrePage::current(), icons);
    QMimeData data;
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(DropImageView().performDragOperation(&drop));
    EXPECT_EQ(icons->target.calls, QStringList({"page perform"}));
}
