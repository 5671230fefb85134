#include "PCMusicDetailViewController.h"

#include "PCEditViewController.h"
#include "PCMusicListViewItem.h"
#include "PCMusicSongsArrayController.h"
#include "PCPopupMenuButton.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <optional>

namespace {

// Lays the header out again whenever the page changes size.
class DetailFrameWatcher : public QObject
{
public:
    explicit DetailFrameWatcher(std::function<void()> layout) : m_layout(std::move(layout)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            m_layout();
        return false;
    }

private:
    std::function<void()> m_layout;
};

} // namespace

PCMusicDetailViewController::PCMusicDetailViewController()
    : m_musicArrayController(std::make_unique<PCMusicSongsArrayController>())
{
}

PCMusicDetailViewController::~PCMusicDetailViewController() = default;

std::unique_ptr<QWidget> PCMusicDetailViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->resize(1000, 560);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, Qt::white);
    view->setPalette(palette);
    m_detailImageView = new QLabel(view.get());
    m_detailImageView->setScaledContents(true);
    m_titleView = new QWidget(view.get());
    m_descriptorView = new QWidget(view.get());
    m_externalView = new QWidget(view.get());
    m_listView = new QWidget(view.get());
    m_orderButn = new PCPopupMenuButton(view.get());
    m_detailField_1 = new QLabel(view.get());
    m_detailField_2 = new QLabel(view.get());
    m_playsField = new QLabel(view.get());
    m_phoneIndicatorButn = new QPushButton(view.get());
    m_phoneIndicatorButn->setFlat(true);
    connect(m_phoneIndicatorButn, &QPushButton::clicked, this, [this] { indicatorAction(); });
    m_detailField_1->hide();
    m_detailField_2->hide();
    m_playsField->hide();
    auto* watcher = new DetailFrameWatcher([page = QPointer<PCMusicDetailViewController>(this)] {
        if (page)
            page->layoutHeader();
    });
    watcher->setParent(view.get());
    view->installEventFilter(watcher);
    m_externalView->hide();
    return view;
}

void PCMusicDetailViewController::layoutHeader()
{
    if (!isViewLoaded())
        return;
    const int width = view()->width();
    const int height = view()->height();
    m_detailImageView->setGeometry(20, 15, 120, 120);
    m_titleView->setGeometry(160, 15, std::max(0, width - 460), 34);
    m_descriptorView->setGeometry(160, 52, std::max(0, width - 460), 24);
    m_detailField_1->setGeometry(160, 82, 260, 18);
    m_detailField_2->setGeometry(160, 102, 260, 18);
    m_playsField->setGeometry(160, 122, 260, 18);
    m_orderButn->setGeometry(width - 280, 15, 220, 24);
    m_phoneIndicatorButn->setGeometry(width - 50, 15, 24, 24);
    m_listView->setGeometry(0, headerHeight, width, std::max(0, height - headerHeight));
    for (QWidget* child : m_listView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setGeometry(m_listView->rect());
    for (QWidget* container : {m_titleView.data(), m_descriptorView.data()})
        for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setGeometry(container->rect());
}

std::unique_ptr<PCEditViewController> PCMusicDetailViewController::makeEditor(QWidget* container)
{
    auto editor = std::make_unique<PCEditViewController>();
    QWidget* editorView = editor->view();
    editorView->setParent(container);
    editorView->setGeometry(container->rect());
    editorView->show();
    editor->setEditable(false);
    return editor;
}

void PCMusicDetailViewController::activate()
{
    m_musicArrayController->setSelectionIndexes({});
    PCMediaViewController::activate();
    if (isViewLoaded())
        layoutHeader();
    refreshPhoneIndicator();
    setFocus();
}

void PCMusicDetailViewController::deactivate()
{
    m_musicArrayController->setSelectionIndexes({});
    PCMediaViewController::deactivate();
}

PCMusicContentList PCMusicDetailViewController::getUpdateArray(int status) const
{
    if (!m_groupContent)
        return {};
    const PCMusicContentList* collection = nullptr;
    switch (m_groupContent->groupType()) {
    case PCGroupContent::TypePlaylist:
        collection = &m_playlistMusicContents;
        break;
    case PCGroupContent::TypeMusicAlbum:
        collection = &m_albumMusicContents;
        break;
    case PCGroupContent::TypeArtist:
        collection = &m_artistMusicContents;
        break;
    case PCGroupContent::TypeGenreAlbum:
        collection = &m_genreMusicContents;
        break;
    default:
        return {};
    }
    PCMusicContentList songs;
    for (const PCMusicContentPtr& song : *collection) {
        if (song->musicMapStatus() == status)
            songs.append(song);
    }
    return songs;
}

void PCMusicDetailViewController::indicatorAction()
{
    if (!m_groupContent)
        return;
    const qint64 status = m_groupContent->groupMapStatus();
    if (status != PCGroupContent::MapNotOnPhone && status != PCGroupContent::MapOnPhone)
        return;
    const bool send = status == PCGroupContent::MapNotOnPhone;
    // The busy check's box and the conflict text are the song rows' own.
    if (!PCMusicListViewItem::mayStartPhoneTransfer(send))
        return;
    PCMediaOperation::UserData songs;
    for (const PCMusicContentPtr& song : getUpdateArray(send ? 0 : 1))
        songs.append(song);
    const PCMediaOperation::OlderGroups groups{m_groupContent};
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    if (send)
        operation->sendMediaGroupToDevice(std::optional<PCMediaOperation::OlderGroups>(groups), QString(), songs);
    else
        operation->removeMediaGroupFromDevice(std::optional<PCMediaOperation::OlderGroups>(groups), QString(), songs);
}

void PCMusicDetailViewController::refreshPhoneIndicator()
{
    if (!m_phoneIndicatorButn || !m_groupContent)
        return;
    const qint64 status = m_groupContent->groupMapStatus();
    m_phoneIndicatorButn->setEnabled(status == PCGroupContent::MapOnPhone || status == PCGroupContent::MapNotOnPhone);
    m_phoneIndicatorButn->setIcon(QIcon(QPixmap::fromImage(PCMusicListViewItem::indicatorImage(status))));
}
