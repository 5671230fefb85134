#include "PCCDRipViewController.h"

#include "NSImage_Utility.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "PCBackgroundView.h"
#include "PCCDDevice.h"
#include "PCCDRipMgr.h"
#include "PCCDTrack.h"
#include "PCGracenoteContext.h"
#include "PCGracenoteQuery.h"
#include "PCLogControl.h"
#include "PCMediaToolbarViewController.h"
#include "PCSettings.h"
#include "PCSheetTableHeaderCell.h"
#include "PCSheetTableView.h"
#include "PCTableHeaderView.h"
#include "PCTextColours.h"
#include "PCTextFieldCell.h"
#include "PCTitleButton.h"

#include <QApplication>
#include <QCollator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kHeaderHeight = 37;
constexpr int kCoverSide = 100;
const QColor kArtistGrey = PCTextColours::grey();
// The status pictures step every fifth of a second.
constexpr auto kStatusRefresh = PCCDRipTask::ripTimerInterval;
// The recognition context is looked at this often while it comes up.
constexpr auto kContextPoll = std::chrono::milliseconds(100);

const char* const kHeaderKeys[PCCDRipTrackModel::columnCount_] = {
    "", "Music_Dialog_Track", "Music_Sort_Name", "Music_GridView_AlbumName", "Music_GridView_GenreName",
    "Music_GridView_AritistName", "Music_GridView_Time"};

QString ripText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

QFont systemFont(int pixels, bool bold)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixels); // one point is one pixel
    font.setBold(bold);
    return font;
}

void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
}

QString columnText(const PCCDTrack& track, int column)
{
    switch (column) {
    case PCCDRipTrackModel::TrackColumn:
        return track._trackNumber().toString();
    case PCCDRipTrackModel::TitleColumn:
        return track._title();
    case PCCDRipTrackModel::AlbumColumn:
        return track._album();
    case PCCDRipTrackModel::GenreColumn:
        return track._genre();
    case PCCDRipTrackModel::ArtistColumn:
        return track._artist();
    case PCCDRipTrackModel::TimeColumn:
        return track.length();
    default:
        return {};
    }
}

// The lookup's delegate on the lookup thread: each result goes to the page
// on the main thread, a copy (the query reuses its item).
class LookupRelay : public PCGracenoteQueryDelegate
{
public:
    LookupRelay(const OBLMainThreadHops& hops, PCCDRipViewController* page, const quint64* generation,
                quint64 asked)
        : m_hops(hops), m_page(page), m_generation(generation), m_asked(asked)
    {
    }
    void gracenoteReceived(bool cd, const GracenoteItem& track) override
    {
        m_hops.onMainThread([page = m_page, generation = m_generation, asked = m_asked, cd, track] {
            if (*generation == asked)
                page->gracenoteReceived(cd, track);
        });
    }
    void gracenoteFailed(const QString& error) override
    {
        m_hops.onMainThread([page = m_page, generation = m_generation, asked = m_asked, error] {
            if (*generation == asked)
                page->gracenoteFailed(error);
        });
    }

private:
    const OBLMainThreadHops& m_hops;
    PCCDRipViewController* m_page;
    const quint64* m_generation; // read on the main thread only
    quint64 m_asked;
};

} // namespace

// ---- the track rows ----

void PCCDRipTrackModel::setTracks(const QList<std::shared_ptr<PCCDTrack>>& tracks)
{
    beginResetModel();
    m_tracks = tracks;
    endResetModel();
}

std::shared_ptr<PCCDTrack> PCCDRipTrackModel::trackAt(int row) const
{
    return row >= 0 && row < m_tracks.size() ? m_tracks.at(row) : nullptr;
}

int PCCDRipTrackModel::rowOf(const PCCDTrack* track) const
{
    for (qsizetype row = 0; row < m_tracks.size(); ++row)
        if (m_tracks.at(row).get() == track)
            return int(row);
    return -1;
}

void PCCDRipTrackModel::refresh()
{
    if (!m_tracks.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_tracks.size()) - 1, columnCount_ - 1));
}

int PCCDRipTrackModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_tracks.size());
}

int PCCDRipTrackModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant PCCDRipTrackModel::data(const QModelIndex& index, int role) const
{
    const std::shared_ptr<PCCDTrack> track = trackAt(index.row());
    if (!track)
        return {};
    if (index.column() == StatusColumn) {
        if (role == Qt::DecorationRole)
            return track->_trackImage().isNull() ? QVariant() : QVariant(track->_trackImage());
        if (role == imageNameRole)
            return track->trackImageName();
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return columnText(*track, index.column());
    case Qt::ForegroundRole:
        // Black, selected or not.
        return QColor(Qt::black);
    default:
        return {};
    }
}

QVariant PCCDRipTrackModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount_)
        return {};
    const QString key = QString::fromLatin1(kHeaderKeys[section]);
    return key.isEmpty() ? QString() : OBLLocalization::localizedString(key);
}

void PCCDRipTrackModel::sort(int column, Qt::SortOrder order)
{
    if (column <= StatusColumn || column >= columnCount_)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QList<std::shared_ptr<PCCDTrack>> rowsBefore;
    for (const QModelIndex& index : before)
        rowsBefore.append(trackAt(index.row()));

    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto key = [column](const PCCDTrack& track) -> qint64 {
        if (column == TrackColumn)
            return track._trackNumber().toLongLong();
        return qint64(track.lastSector()) - qint64(track.firstSector());
    };
    const bool numeric = column == TrackColumn || column == TimeColumn;
    std::stable_sort(m_tracks.begin(), m_tracks.end(),
                     [&](const std::shared_ptr<PCCDTrack>& a, const std::shared_ptr<PCCDTrack>& b) {
                         const bool less = numeric ? key(*a) < key(*b)
                                                   : collator.compare(columnText(*a, column), columnText(*b, column)) < 0;
                         const bool greater = numeric ? key(*b) < key(*a)
                                                      : collator.compare(columnText(*b, column), columnText(*a, column)) < 0;
                         return order == Qt::AscendingOrder ? less : greater;
                     });

    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int row = rowOf(rowsBefore.at(i).get());
        after.append(row < 0 ? QModelIndex() : index(row, before.at(i).column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---- the page ----

PCCDRipViewController::PCCDRipViewController()
{
    m_trackArrayController = new PCCDRipTrackModel(this);
    m_importObserver = OBLNotificationCenter::defaultCenter()->addObserver(
        QStringLiteral("PC_NOTIFICATIONIMPORTCD"), [this](const OBLNotification&) { importTrack(); },
        OBLNotificationCenter::Delivery::MainThread);
    PCCDRipMgr::sharedPCCDRipMgr()->setImportTaskDelegate(this);
}

PCCDRipViewController::~PCCDRipViewController()
{
    OBLNotificationCenter::defaultCenter()->removeObserver(m_importObserver);
    const auto manager = PCCDRipMgr::sharedPCCDRipMgr();
    if (manager->importTaskDelegate() == this)
        manager->setImportTaskDelegate(nullptr);
    stopStatusRefresh();
    stopLookup();
}

std::unique_ptr<QWidget> PCCDRipViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("PCCDRipViewController"));
    auto* column = new QVBoxLayout(view.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_titleView = new PCBackgroundView(view.get());
    m_titleView->setObjectName(QStringLiteral("titleView"));
    m_titleView->setBackgroundColor(QColor::fromRgbF(1, 1, 1, 1));
    auto* header = new QHBoxLayout(m_titleView);
    header->setContentsMargins(20, 10, 20, 10);
    m_albumView = new QLabel(m_titleView);
    m_albumView->setObjectName(QStringLiteral("albumView"));
    m_albumView->setFixedSize(kCoverSide, kCoverSide);
    m_albumView->setScaledContents(true);
    header->addWidget(m_albumView);
    auto* texts = new QVBoxLayout();
    m_titleButn = new PCTitleButton(m_titleView);
    m_titleButn->setObjectName(QStringLiteral("titleButn"));
    m_titleButn->setTitle(ripText("CD_DETAILS"), systemFont(12, true), 0);
    m_titleButn->setState(1);
    connect(m_titleButn, &QAbstractButton::clicked, this, [this] { title(); });
    texts->addWidget(m_titleButn, 0, Qt::AlignLeft);
    m_titleField = new QLabel(m_titleView);
    m_titleField->setObjectName(QStringLiteral("titleField"));
    setTextColour(m_titleField, Qt::black);
    m_artistField = new QLabel(m_titleView);
    m_artistField->setObjectName(QStringLiteral("artistField"));
    setTextColour(m_artistField, kArtistGrey);
    m_yearField = new QLabel(m_titleView);
    m_yearField->setObjectName(QStringLiteral("yearField"));
    setTextColour(m_yearField, Qt::black);
    for (QLabel* field : {m_titleField, m_artistField, m_yearField})
        texts->addWidget(field);
    texts->addStretch(1);
    header->addLayout(texts, 1);
    column->addWidget(m_titleView);

    m_sheetTableView = new PCSheetTableView(view.get());
    m_sheetTableView->setObjectName(QStringLiteral("sheetTableView"));
    auto* tableHeader = new PCTableHeaderView(m_sheetTableView);
    m_sheetTableView->setHorizontalHeader(tableHeader);
    m_sheetTableView->setModel(m_trackArrayController);
    for (int section = 0; section < PCCDRipTrackModel::columnCount_; ++section) {
        const QString key = QString::fromLatin1(kHeaderKeys[section]);
        tableHeader->setHeaderCell(
            section, std::make_unique<PCSheetTableHeaderCell>(key.isEmpty() ? QString() : OBLLocalization::localizedString(key)));
    }
    // One text cell for every column but the first (the status picture).
    auto* textCell = new PCTextFieldCell(m_sheetTableView);
    textCell->setTextColor(Qt::black);
    for (int section = 1; section < PCCDRipTrackModel::columnCount_; ++section)
        m_sheetTableView->setItemDelegateForColumn(section, textCell);
    m_sheetTableView->setCornerWidget(new PCBackgroundView());
    tableHeader->setFixedHeight(kHeaderHeight);
    tableHeader->setSectionsMovable(true);
    tableHeader->setSectionsClickable(true);
    tableHeader->setSortIndicatorShown(true);
    tableHeader->setStretchLastSection(true);
    tableHeader->resizeSection(PCCDRipTrackModel::StatusColumn, 30);
    m_sheetTableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_sheetTableView->setSortingEnabled(false);
    connect(tableHeader, &QHeaderView::sortIndicatorChanged, this,
            [this](int section, Qt::SortOrder order) { m_trackArrayController->sort(section, order); });
    connect(tableHeader, &QHeaderView::sectionMoved, this,
            [tableHeader](int logical, int oldVisual, int newVisual) {
                if (shouldReorderColumn(oldVisual, newVisual) && logical != PCCDRipTrackModel::StatusColumn)
                    return;
                // Put back at once: the first column stays first.
                const QSignalBlocker blocker(tableHeader);
                tableHeader->moveSection(newVisual, oldVisual);
            });
    QPalette white = m_sheetTableView->palette();
    white.setColor(QPalette::Base, Qt::white);
    m_sheetTableView->setPalette(white);
    column->addWidget(m_sheetTableView, 1);
    m_sheetTableView->show();
    updateCDDesc();
    return view;
}

bool PCCDRipViewController::shouldReorderColumn(int column, int toColumn)
{
    return column != 0 && toColumn != 0;
}

QString PCCDRipViewController::tocText(const QList<std::shared_ptr<PCCDTrack>>& tracks)
{
    QString toc;
    for (const std::shared_ptr<PCCDTrack>& track : tracks)
        toc += QString::asprintf(toc.isEmpty() ? "%d" : " %d", int(track->firstSector() + 150));
    if (!tracks.isEmpty())
        toc += QString::asprintf(" %d", int(tracks.last()->lastSector()));
    return toc;
}

void PCCDRipViewController::activate()
{
    PCMediaViewController::activate();
    view();
    PCCDRipMgr::sharedPCCDRipMgr()->setImportTaskDelegate(this);
    if (m_audioDiscDevice && !m_audioDiscDevice->openDevice())
        PCLogControl::outputLog("PCCDRipViewController: the disc in %s cannot be read",
                                qPrintable(m_audioDiscDevice->cdBSDName()));
    if (m_trackArrayController->tracks().isEmpty())
        listTracks();
    updateCDDesc();
    if (m_trackArrayController->rowCount() > 0) {
        m_sheetTableView->selectionModel()->select(
            m_trackArrayController->index(0, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_sheetTableView->selectionModel()->setCurrentIndex(m_trackArrayController->index(0, 0),
                                                            QItemSelectionModel::NoUpdate);
    }
    enableToolbar();
    if (m_audioDiscDevice && m_audioDiscDevice->deviceState() == 1)
        startStatusRefresh();
}

void PCCDRipViewController::deactivate()
{
    PCMediaViewController::deactivate();
    // The toolbar's Import belongs to this page.
    if (m_toolbarViewController)
        m_toolbarViewController->enableCDRip(false);
}

void PCCDRipViewController::updateBackState(int state)
{
    setActivateStatus(state);
}

void PCCDRipViewController::listTracks()
{
    if (!m_audioDiscDevice)
        return;
    QList<std::shared_ptr<PCCDTrack>> copies;
    for (const std::shared_ptr<PCCDTrack>& track : m_audioDiscDevice->cdTracks())
        copies.append(std::make_shared<PCCDTrack>(track->copy()));
    if (copies.isEmpty())
        return;
    m_trackArrayController->setTracks(copies);
    const QString toc = tocText(copies);
    PCLogControl::outputLog("PCCDRipViewController: toc %s", qPrintable(toc));
    if (PCSettings::useGracenoteDatabase())
        startLookup(toc);
}

void PCCDRipViewController::startLookup(const QString& toc)
{
    stopLookup();
    m_lookupStop.store(false);
    m_lookingUp = true;
    const quint64 generation = ++m_lookupGeneration;
    m_lookupThread = std::thread([this, toc, generation] { lookup(toc, generation); });
}

void PCCDRipViewController::lookup(const QString& toc, quint64 generation)
{
    // Never waits for the recognition context without a limit: the page
    // may go, or the context may never come up.
    const std::shared_ptr<PCGracenoteContext> context = PCGracenoteContext::sharedPCGracenoteContext();
    const std::shared_ptr<OBLClock> clock = OBLClock::current();
    const OBLClock::TimePoint deadline = clock->deadlineAfter(contextWaitLimit);
    while (!context->isInitialized()) {
        std::unique_lock lock(m_lookupLock);
        clock->waitFor(lock, m_lookupWake, kContextPoll, [this] { return m_lookupStop.load(); });
        if (m_lookupStop.load() || clock->now() >= deadline || clock->isInterrupted())
            break;
    }
    if (!m_lookupStop.load() && context->isInitialized()) {
        LookupRelay relay(m_hops, this, &m_lookupGeneration, generation);
        PCGracenoteQuery query;
        query.setGracenoteDelegate(&relay);
        query.start_cd_session();
        const QByteArray text = toc.toUtf8();
        const int result = query.match_cd_toc(text.constData());
        query.terminate_cd_session();
        query.setGracenoteDelegate(nullptr);
        PCLogControl::outputLog("PCCDRipViewController: lookup answered %d", result);
    } else {
        PCLogControl::outputLog("PCCDRipViewController: no lookup, the recognition context is not ready");
    }
    m_hops.onMainThread([this, generation] { lookupEnded(generation); });
}

void PCCDRipViewController::lookupEnded(quint64 generation)
{
    if (generation != m_lookupGeneration)
        return;
    m_lookingUp = false;
    updateCDDesc();
}

void PCCDRipViewController::stopLookup()
{
    {
        const std::scoped_lock lock(m_lookupLock);
        m_lookupStop.store(true);
    }
    m_lookupWake.notify_all();
    if (m_lookupThread.joinable())
        m_lookupThread.join();
    m_lookingUp = false;
}

void PCCDRipViewController::gracenoteReceived(bool, const GracenoteItem& track)
{
    bool numbered = false;
    const qint64 number = track.trackNumber.toLongLong(&numbered);
    if (!numbered)
        return;
    for (const std::shared_ptr<PCCDTrack>& shown : m_trackArrayController->tracks()) {
        if (shown->_trackNumber().toLongLong() != number)
            continue;
        shown->set_artist(track.albumArtist);
        shown->set_title(track.trackTitle);
        shown->set_genre(track.trackGenre);
        shown->set_album(track.albumTitle);
        shown->set_date(track.albumYear);
        if (!track.albumThumbnail.isEmpty())
            shown->set_trackAlbumart(QImage::fromData(track.albumThumbnail));
        m_trackArrayController->refresh();
        return;
    }
}

void PCCDRipViewController::gracenoteFailed(const QString&) { }

void PCCDRipViewController::updateCDDesc()
{
    if (!m_albumView)
        return;
    const QList<std::shared_ptr<PCCDTrack>>& tracks = m_trackArrayController->tracks();
    std::shared_ptr<PCCDTrack> shown;
    for (const std::shared_ptr<PCCDTrack>& track : tracks)
        if (!track->_trackAlbumart().isNull()) {
            shown = track;
            break;
        }
    if (!shown && !tracks.isEmpty())
        shown = tracks.first();
    m_headerCover = shown && !shown->_trackAlbumart().isNull() ? shown->_trackAlbumart()
                                                                : imageNamed_2(QStringLiteral("icon_music_thumbnail"));
    m_albumView->setPixmap(QPixmap::fromImage(m_headerCover));
    m_titleField->setText(shown ? shown->_album() : QString());
    m_artistField->setText(shown ? shown->_artist() : QString());
    const QString date = shown ? shown->_date() : QString();
    m_yearField->setText(date.isEmpty() ? ripText("Unknown")
                                        : QStringLiteral("%1%2").arg(ripText("Music_Detail_ReleaseDate"), date));
}

void PCCDRipViewController::clearCD()
{
    stopLookup();
    // Results of a lookup still queued belong to the disc forgotten.
    ++m_lookupGeneration;
    m_audioDiscDevice.reset();
    m_trackArrayController->setTracks({});
    updateCDDesc();
}

QString PCCDRipViewController::deviceUUID() const
{
    return m_audioDiscDevice ? m_audioDiscDevice->deviceUUID() : QString();
}

QList<std::shared_ptr<PCCDTrack>> PCCDRipViewController::selectedTracks() const
{
    QList<std::shared_ptr<PCCDTrack>> selected;
    if (!m_sheetTableView || !m_sheetTableView->selectionModel())
        return selected;
    QModelIndexList rows = m_sheetTableView->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : rows)
        if (const std::shared_ptr<PCCDTrack> track = m_trackArrayController->trackAt(row.row()))
            selected.append(track);
    return selected;
}

void PCCDRipViewController::importTrack()
{
    const QList<std::shared_ptr<PCCDTrack>> selected = selectedTracks();
    if (selected.isEmpty() || !m_audioDiscDevice)
        return;
    m_audioDiscDevice->setDeviceDesc(QStringLiteral("0%"));
    m_audioDiscDevice->setDeviceState(1);
    if (m_toolbarViewController)
        m_toolbarViewController->enableCDRip(false);
    PCCDRipMgr::sharedPCCDRipMgr()->importCD(m_audioDiscDevice, selected);
    // A disc whose drive would not open is idle again at once.
    enableToolbar();
    m_trackArrayController->refresh();
}

void PCCDRipViewController::title()
{
    if (m_titleButn)
        m_titleButn->setState(1);
}

void PCCDRipViewController::enableToolbar()
{
    if (m_toolbarViewController && isActive())
        m_toolbarViewController->enableCDRip(!m_audioDiscDevice || m_audioDiscDevice->deviceState() != 1);
}

void PCCDRipViewController::taskStarted(PCCDImportTask& task)
{
    if (task.device() == m_audioDiscDevice)
        startStatusRefresh();
    m_trackArrayController->refresh();
}

void PCCDRipViewController::taskImpotring(PCCDImportTask&, int, int, double)
{
    m_trackArrayController->refresh();
}

void PCCDRipViewController::taskFinished(PCCDImportTask& task)
{
    m_trackArrayController->refresh();
    if (task.device() != m_audioDiscDevice)
        return;
    stopStatusRefresh();
    enableToolbar();
}

void PCCDRipViewController::startStatusRefresh()
{
    if (m_statusTimer)
        return;
    m_statusClock = OBLClock::current();
    m_statusTimer = m_statusClock->startTimer(
        kStatusRefresh, OBLClock::TimerThread::Main, [this] { m_trackArrayController->refresh(); }, kStatusRefresh);
}

void PCCDRipViewController::stopStatusRefresh()
{
    if (!m_statusTimer)
        return;
    m_statusClock->stopTimer(m_statusTimer);
    m_statusTimer = 0;
    m_statusClock.reset();
}
