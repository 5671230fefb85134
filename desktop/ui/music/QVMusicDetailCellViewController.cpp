#include "QVMusicDetailCellViewController.h"

#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "PCLogControl.h"
#include "QVDateFormateHelper.h"
#include "QVDeviceIndicatorImageView.h"
#include "QVMediaSelectionCenter.h"
#include "QVMusicDetailViewController.h"
#include "QVMusicListTVDataSource.h"
#include "QVMusicListTVUIConfigure.h"
#include "QVMusicListTVUILogic.h"
#include "QVTableView.h"
#include "QVTableViewController.h"
#include "QVThumbnailCache.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

namespace {

constexpr int kDetailCellFieldTop = 145;
constexpr int kDetailCellFieldHeight = 18;
constexpr int kDetailCellIndicatorSide = 30;

// Main thread. Every row without a cover shows the same picture: it is
// scaled once per size, not again for each row shown.
QPixmap detailCellDefaultPoster(int side)
{
    static QHash<int, QImage> scaled;
    auto poster = scaled.constFind(side);
    if (poster == scaled.cend())
        poster = scaled.insert(side, PCMusicContent::defaultImage().scaled(side, side, Qt::KeepAspectRatio,
                                                                          Qt::SmoothTransformation));
    return QPixmap::fromImage(*poster);
}

QPixmap detailCellPosterFor(const QString& mediaUUID, int type, int side)
{
    const QImage image = QVThumbnailCache::sharedQVThumbnailCache()->thumbnailForMediaUUID(mediaUUID, type);
    if (image.isNull())
        return detailCellDefaultPoster(side);
    return QPixmap::fromImage(image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void setDetailCellField(QLabel* field, const QString& text)
{
    if (!field)
        return;
    field->setText(text);
    field->setToolTip(text);
}

QString detailCellDateText(const char* key, qint64 seconds)
{
    return QStringLiteral("%1 %2").arg(
        OBLLocalization::localizedString(QString::fromLatin1(key)),
        QVDateFormateHelper::sharedQVDateFormateHelper()->defaultDateStr(QDateTime::fromSecsSinceEpoch(seconds)));
}

} // namespace

QVMusicDetailCellViewController::QVMusicDetailCellViewController(QVMusicDetailViewController* page,
                                                                 QVMusicDetailPageStatePtr pageState)
    : m_page(page), m_pageState(std::move(pageState))
{
}

QVMusicDetailCellViewController::~QVMusicDetailCellViewController()
{
    if (m_tableView) {
        m_tableView->setTableDelegate(nullptr);
        m_tableView->setDragDropDelegate(nullptr);
    }
    deallocTableView();
}

QVMusicDetailViewController* QVMusicDetailCellViewController::page() const
{
    return qobject_cast<QVMusicDetailViewController*>(m_page.data());
}

std::unique_ptr<QWidget> QVMusicDetailCellViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("QVMusicDetailCellViewController"));
    view->resize(600, cellHeight);
    view->setAutoFillBackground(true);
    QPalette white = view->palette();
    white.setColor(QPalette::Window, Qt::white);
    view->setPalette(white);

    m_posterView = new QLabel(view.get());
    m_posterView->setObjectName(QStringLiteral("posterView"));
    m_posterView->setGeometry(10, tableTop, posterSide, posterSide);
    m_genreOrPlaylistView = new QWidget(view.get());
    m_genreOrPlaylistView->setObjectName(QStringLiteral("genreOrPlaylistView"));
    m_genreOrPlaylistView->setGeometry(10, tableTop, posterSide, posterSide);
    const int half = posterSide / 2;
    for (int i = 0; i < 4; ++i) {
        auto* poster = new QLabel(m_genreOrPlaylistView);
        poster->setObjectName(QStringLiteral("posterView%1").arg(i + 1));
        poster->setGeometry((i % 2) * half, (i / 2) * half, half, half);
        m_posterViews.append(poster);
    }
    m_genreOrPlaylistView->hide();
    m_indicatorImageView = new QVDeviceIndicatorImageView(view.get());
    m_indicatorImageView->setObjectName(QStringLiteral("indicatorImageView"));
    m_indicatorImageView->setGeometry(10 + posterSide + 5, tableTop, kDetailCellIndicatorSide, kDetailCellIndicatorSide);
    for (int i = 0; i < 4; ++i) {
        auto* field = new QLabel(view.get());
        field->setObjectName(QStringLiteral("detailField%1").arg(i + 1));
        field->setGeometry(10, kDetailCellFieldTop + i * kDetailCellFieldHeight, tableLeft - 20, kDetailCellFieldHeight);
        QPalette palette = field->palette();
        palette.setColor(QPalette::WindowText, i == 0 ? QColor(Qt::black) : QColor(48, 48, 48));
        field->setPalette(palette);
        m_detailFields.append(field);
    }

    m_tableView = new QVTableView(view.get());
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->horizontalHeader()->hide();
    m_tableView->verticalHeader()->hide();
    m_tableView->setShowGrid(false);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->verticalHeader()->setMinimumSectionSize(1);
    m_tableView->verticalHeader()->setDefaultSectionSize(int(QVMusicListTVUIConfigure::rowHeight));
    view->installEventFilter(this);
    return view;
}

bool QVMusicDetailCellViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && isViewLoaded() && watched == view())
        layoutTable();
    return OBLViewController::eventFilter(watched, event);
}

void QVMusicDetailCellViewController::layoutTable()
{
    if (!m_tableView)
        return;
    const QSize size = view()->size();
    m_tableView->setGeometry(tableLeft, tableTop, std::max(0, size.width() - tableLeft - 10),
                             std::max(0, size.height() - tableTop));
    updatePlaylistScroller();
}

void QVMusicDetailCellViewController::updatePlaylistScroller()
{
    // The waterfall sizes a playlist row after the row is filled: the rows
    // it shows are counted at its height of the moment.
    if (!m_tableView || !m_albumContent || m_albumContent->groupType() != QVMusicGroupContent::TypePlaylist)
        return;
    const int visibleRows = (view()->height() - tableTop) / int(QVMusicListTVUIConfigure::rowHeight);
    // The page's rows are white without the grids' style sheet (which every
    // row's widgets resolved); the one scroll bar a row shows keeps its look.
    if (QScrollBar* scroller = m_tableView->verticalScrollBar(); scroller->styleSheet().isEmpty())
        scroller->setStyleSheet(QStringLiteral("background: white;"));
    m_tableView->setVerticalScrollBarPolicy(m_albumContent->musicSongCount() >= visibleRows ? Qt::ScrollBarAlwaysOn
                                                                                            : Qt::ScrollBarAlwaysOff);
}

QWidget* QVMusicDetailCellViewController::genreOrPlaylistView() const
{
    return m_genreOrPlaylistView;
}

QLabel* QVMusicDetailCellViewController::posterView() const
{
    return m_posterView;
}

QLabel* QVMusicDetailCellViewController::posterViewAt(int index) const
{
    return index >= 0 && index < m_posterViews.size() ? m_posterViews.at(index).data() : nullptr;
}

QVDeviceIndicatorImageView* QVMusicDetailCellViewController::indicatorImageView() const
{
    return m_indicatorImageView;
}

QLabel* QVMusicDetailCellViewController::detailField(int number) const
{
    return number >= 1 && number <= m_detailFields.size() ? m_detailFields.at(number - 1).data() : nullptr;
}

QVTableView* QVMusicDetailCellViewController::tableView() const
{
    return m_tableView;
}

PCMusicContentList QVMusicDetailCellViewController::songsArr() const
{
    return m_mlTVDataSource ? m_mlTVDataSource->songsArr() : PCMusicContentList();
}

void QVMusicDetailCellViewController::loadContentViews()
{
    if (!OBLMainThread::isMainThread() || !m_albumContent || !m_albumContent->posterMediaFileUUIDS())
        return;
    view();
    initUI();
    loadData();
}

void QVMusicDetailCellViewController::initUI()
{
    const bool playlist = m_albumContent->groupType() == QVMusicGroupContent::TypePlaylist;
    m_genreOrPlaylistView->setVisible(playlist);
    m_posterView->setVisible(!playlist);
    m_tableView->setIsScroll(playlist);
    m_indicatorImageView->setAction(this, [this](QVDeviceIndicatorImageView* sender) { indicatorAction(sender); });
    deallocTableView();
    initTableView();
    m_mlTVDataSource->setMusicContent(m_albumContent);
    m_tableVC->loadTableView();
    auto* header = m_tableView->horizontalHeader();
    header->setMinimumSectionSize(1);
    const QList<int> widths{24, 30, 40, -1, 70};
    for (int column = 0; column < widths.size() && column < header->count(); ++column) {
        if (widths[column] < 0) {
            header->setSectionResizeMode(column, QHeaderView::Stretch);
        } else {
            header->setSectionResizeMode(column, QHeaderView::Fixed);
            header->resizeSection(column, widths[column]);
        }
    }
    layoutTable();
}

void QVMusicDetailCellViewController::initTableView()
{
    m_tableView->setTableDelegate(this);
    m_mlTVDataSource = std::make_shared<QVMusicListTVDataSource>(m_pageState);
    m_mlTVUIConfigure = std::make_shared<QVMusicListTVUIConfigure>();
    m_mlTVUILogic = std::make_shared<QVMusicListTVUILogic>();
    m_mlTVUILogic->setDataSource(m_mlTVDataSource);
    m_mlTVUILogic->setPage(page());
    // A table that showed another row gets a new controller: the model and
    // its connections belong to the row.
    m_tableView->setModel(nullptr);
    m_tableVC = std::make_unique<QVTableViewController>();
    m_tableVC->setTableView(m_tableView);
    m_tableVC->setColumnIdentifiers(QVMusicListTVDataSource::columnIdentifiers);
    m_tableVC->setDataSource(m_mlTVDataSource);
    m_tableVC->setUiConfigure(m_mlTVUIConfigure);
    m_tableVC->setUiLogic(m_mlTVUILogic);
    m_tableVC->setQueryObserver(this);
    // Each page of 40 songs extends the list already shown.
    m_tableVC->setReloadAppends(true);
}

void QVMusicDetailCellViewController::deallocTableView()
{
    if (m_mlTVDataSource) {
        m_mlTVDataSource->cancelQuery();
        // Waits for a report under way.
        m_mlTVDataSource->setObserver(nullptr);
    }
    if (m_tableVC) {
        m_tableVC->setQueryObserver(nullptr);
        m_tableVC->setUiLogic(nullptr);
    }
    QPointer<QAbstractItemModel> oldModel = m_tableView ? m_tableView->model() : nullptr;
    QPointer<QAbstractItemDelegate> oldCell = m_tableView ? m_tableView->itemDelegate() : nullptr;
    if (m_tableView) {
        m_tableView->setDragDropDelegate(nullptr);
        m_tableView->setModel(nullptr);
        m_tableView->setItemDelegate(nullptr);
    }
    m_tableVC.reset();
    // The row's model and cell were the table's children: they go with the
    // row, not with the table.
    if (oldModel && oldModel->parent() == m_tableView)
        oldModel->deleteLater();
    if (oldCell && oldCell->parent() == m_tableView)
        oldCell->deleteLater();
    m_mlTVDataSource.reset();
    m_mlTVUIConfigure.reset();
    m_mlTVUILogic.reset();
}

void QVMusicDetailCellViewController::loadData()
{
    const QVMusicGroupContent& group = *m_albumContent;
    QStringList facts(4);
    switch (group.groupType()) {
    case QVMusicGroupContent::TypeArtist:
        facts = {group.musicAlbum(), group.groupYear(), group.musicGenre(), QString()};
        break;
    case QVMusicGroupContent::TypeAlbum:
        facts = {group.musicAlbum(), group.musicArtist(), group.groupYear(), group.musicGenre()};
        break;
    case QVMusicGroupContent::TypePlaylist:
        facts = {group.musicPlaylist(), detailCellDateText("Music_Detail_CreateOn", group.createDate()),
                 detailCellDateText("Music_Detail_LastModified", group.modifyDate()), QString()};
        break;
    case QVMusicGroupContent::TypeGenre:
        facts = {group.musicAlbum(), group.musicArtist(), group.groupYear(), QString()};
        break;
    default:
        break;
    }
    for (int i = 0; i < 4; ++i)
        setDetailCellField(detailField(i + 1), facts.value(i));

    const QStringList posters = *group.posterMediaFileUUIDS();
    if (group.groupType() == QVMusicGroupContent::TypePlaylist) {
        updatePlaylistScroller();
        const int side = posterSide / 2;
        for (int i = 0; i < 4; ++i)
            m_posterViews[i]->setPixmap(i < posters.size() ? detailCellPosterFor(posters.at(i), 0, side) : detailCellDefaultPoster(side));
    } else {
        m_tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_posterView->setPixmap(posters.isEmpty() ? detailCellDefaultPoster(posterSide)
                                                  : detailCellPosterFor(posters.first(), 1, posterSide));
    }
    refreshDeviceIndicator();
}

void QVMusicDetailCellViewController::refreshDeviceIndicator()
{
    if (!m_albumContent || !m_indicatorImageView)
        return;
    const QVMusicGroupContent& group = *m_albumContent;
    if (group.groupType() == QVMusicGroupContent::TypePlaylist) {
        m_indicatorImageView->asyncQueryDeviceIndicatorStatusByPlaylistGroupUUID(group.uuid());
        return;
    }
    const int type = group.groupType() == QVMusicGroupContent::TypeAlbum   ? 3
                     : group.groupType() == QVMusicGroupContent::TypeGenre ? 4
                                                                           : 2;
    m_indicatorImageView->asyncQueryDeviceIndicatorStatusByMusicGroupUUID(group.uuid(), group.rootUUID(), type);
}

void QVMusicDetailCellViewController::indicatorAction(QVDeviceIndicatorImageView* sender)
{
    if (!sender || !m_albumContent)
        return;
    if (sender->isVisible() && sender->mapStatus() < 0) {
        PCLogControl::outputLog("map < 0,dont't continue");
        return;
    }
    QVMusicDetailViewController* detail = page();
    if (!detail)
        return;
    if (sender->mapStatus() != 0)
        detail->albumItemRemoveFromDevice(m_albumContent);
    else
        detail->albumItemAddToDevice(m_albumContent);
}

void QVMusicDetailCellViewController::clearContentViews()
{
    if (!OBLMainThread::isMainThread() || !isViewLoaded())
        return;
    // A first row that leaves before its table loaded must not select the
    // first song of the row the cell shows next.
    m_isFirstShow = false;
    m_indicatorImageView->clearStatus();
    for (int i = 1; i <= 4; ++i)
        setDetailCellField(detailField(i), QString());
    m_posterView->clear();
    for (const auto& poster : m_posterViews)
        poster->clear();
    deallocTableView();
}

// --- Track query reports (on the query's worker) -------------------------------------

void QVMusicDetailCellViewController::onMainThread(QVTableViewDataSoure* dataSource, bool ended)
{
    if (!dataSource)
        return;
    // Queued behind the table controller's reload of the same report.
    m_hops.later(
        [this, dataSource, ended] {
            if (!m_mlTVDataSource || dataSource != m_mlTVDataSource.get())
                return; // the cell shows another row meanwhile
            refreshSelectUI(dataSource);
            if (ended && m_isFirstShow)
                selectFirstRow();
        });
}

void QVMusicDetailCellViewController::queryResultUpdated(QVTableViewDataSoure* dataSource)
{
    onMainThread(dataSource, false);
}

void QVMusicDetailCellViewController::queryEnded(QVTableViewDataSoure* dataSource)
{
    onMainThread(dataSource, true);
}

void QVMusicDetailCellViewController::queryCanceled(QVTableViewDataSoure* dataSource)
{
    onMainThread(dataSource, true);
}

void QVMusicDetailCellViewController::refreshSelectUI(QVTableViewDataSoure* dataSource)
{
    if (!m_mlTVDataSource || dataSource != m_mlTVDataSource.get() || !m_tableView || !m_tableView->model())
        return;
    QAbstractItemModel* model = m_tableView->model();
    if (m_pageState && m_pageState->isKeyboardSelectAll() && model->rowCount() > 0) {
        // Select All is in force: a table still loading when it was chosen
        // takes every song it has.
        m_tableView->selectionModel()->select(
            QItemSelection(model->index(0, 0), model->index(model->rowCount() - 1, model->columnCount() - 1)),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_tableView->viewport()->update();
        return;
    }
    const QStringList keys = QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelectionDictAllKeys();
    if (keys.isEmpty())
        return;
    const QSet<QString> selected(keys.cbegin(), keys.cend());
    const PCMusicContentList songs = m_mlTVDataSource->songsArr();
    QItemSelection rows;
    for (int row = 0; row < songs.size() && row < model->rowCount(); ++row) {
        if (songs[row] && selected.contains(songs[row]->musicUUID()))
            rows.select(model->index(row, 0), model->index(row, model->columnCount() - 1));
    }
    if (rows.isEmpty())
        return;
    m_tableView->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_tableView->viewport()->update();
}

void QVMusicDetailCellViewController::selectFirstRow()
{
    if (!m_tableView || !m_tableView->model() || !m_mlTVDataSource)
        return;
    QAbstractItemModel* model = m_tableView->model();
    if (model->rowCount() == 0)
        return; // an empty first row keeps waiting
    m_tableView->selectionModel()->select(QItemSelection(model->index(0, 0), model->index(0, model->columnCount() - 1)),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_tableView->viewport()->update();
    m_isFirstShow = false;
    if (QVMusicDetailViewController* detail = page())
        detail->setIsFirstShow(false);
    m_tableView->setFocus(Qt::OtherFocusReason);
}

// --- The table's events, to the page -----------------------------------------------

QMenu* QVMusicDetailCellViewController::contextMenu(QAbstractItemView* table, int row)
{
    QVMusicDetailViewController* detail = page();
    if (!detail || !m_albumContent || QGuiApplication::applicationState() != Qt::ApplicationActive)
        return nullptr;
    if (row < 0 || row >= songsArr().size())
        return nullptr;
    return detail->contextMenu(table, row, m_albumContent);
}

bool QVMusicDetailCellViewController::keyDown(QAbstractItemView* table, QKeyEvent* event)
{
    QVMusicDetailViewController* detail = page();
    if (!detail || !table || !m_albumContent)
        return false;
    return detail->keyDown(table, event, m_albumContent);
}

void QVMusicDetailCellViewController::tableViewMouseDown(QAbstractItemView* table, int row, int column)
{
    QVMusicDetailViewController* detail = page();
    if (!detail || !table || !m_mlTVUILogic || !m_albumContent)
        return;
    detail->tableViewMouseDown(table, row, column, m_albumContent);
}

void QVMusicDetailCellViewController::tableViewGerenalMouseDown(QAbstractItemView* table, int row, int column,
                                                                const QEvent* event)
{
    QVMusicDetailViewController* detail = page();
    if (!detail || !m_albumContent)
        return;
    detail->tableViewGerenalMouseDown(table, row, column, event, m_albumContent);
}

void QVMusicDetailCellViewController::tableSelectAll(QObject* menuItem)
{
    QVMusicDetailViewController* detail = page();
    if (!detail || !m_albumContent)
        return;
    detail->tableSelectAll(menuItem, m_tableView, m_albumContent);
}
