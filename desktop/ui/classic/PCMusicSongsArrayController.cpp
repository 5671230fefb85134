#include "PCMusicSongsArrayController.h"

#include "OBLLocalization.h"
#include "PCHoverTableView.h"
#include "PCMusicSheetViewController.h"
#include "QVStatusTransformers.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QImage>
#include <QSet>

#include <algorithm>

// The arranged songs as table rows.
class PCMusicSongsTableModel : public QAbstractTableModel
{
public:
    const PCMusicContentList* rows = nullptr;

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() || !rows ? 0 : int(rows->size());
    }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : PCMusicSongsArrayController::ColumnCount;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!rows || index.row() < 0 || index.row() >= rows->size())
            return {};
        const PCMusicContentPtr& song = rows->at(index.row());
        if (role == PCMusicSongsArrayController::songRole)
            return QVariant::fromValue(song);
        if (role == Qt::DecorationRole) {
            if (index.column() == PCMusicSongsArrayController::ColumnPlayingImage) {
                const QImage playing = song->musicPlayingImage();
                return playing.isNull() ? QVariant() : QVariant(playing);
            }
            if (index.column() == PCMusicSongsArrayController::ColumnIndicator) {
                static const auto pictures = QVStatusTransformers::transformerNamed(QStringLiteral("StatusTransformer"));
                return pictures ? pictures(QVariant(qint64(song->musicMapStatus()))) : QVariant();
            }
            return {};
        }
        if (role == Qt::ToolTipRole) {
            if (index.column() != PCMusicSongsArrayController::ColumnIndicator)
                return {};
            const QString tip = PCMusicSheetViewController::indicatorToolTip(song->musicMapStatus());
            return tip.isEmpty() ? QVariant() : QVariant(tip);
        }
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case PCMusicSongsArrayController::ColumnName:
            return song->musicName();
        case PCMusicSongsArrayController::ColumnAlbum:
            return song->musicAlbum();
        case PCMusicSongsArrayController::ColumnArtist:
            return song->musicArtist();
        case PCMusicSongsArrayController::ColumnPlayCount:
            return song->musicPlayCount().value_or(0);
        case PCMusicSongsArrayController::ColumnLength: {
            const qint64 seconds = song->musicDuration() / 1000;
            return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
        }
        default:
            return {};
        }
    }

    void reset(const std::function<void()>& change)
    {
        beginResetModel();
        change();
        endResetModel();
    }
    void rowChanged(int row)
    {
        emit dataChanged(index(row, 0), index(row, PCMusicSongsArrayController::ColumnCount - 1));
    }
    void allChanged()
    {
        if (rows && !rows->isEmpty())
            emit dataChanged(index(0, 0), index(int(rows->size()) - 1, PCMusicSongsArrayController::ColumnCount - 1));
    }
};

namespace {

template <typename T>
void moveMarked(QList<T>& items, const QList<bool>& marked, qsizetype before)
{
    const qsizetype count = items.size();
    if (marked.size() != count)
        return;
    before = std::clamp<qsizetype>(before, 0, count);
    T* const data = items.data();
    QList<T> block;
    for (qsizetype i = 0; i < count; ++i) {
        if (marked.at(i))
            block.append(std::move(data[i]));
    }
    // The others above close up towards the top, the others below towards
    // the end; the gap between takes the block.
    qsizetype top = 0;
    for (qsizetype i = 0; i < before; ++i) {
        if (!marked.at(i)) {
            if (top != i)
                data[top] = std::move(data[i]);
            ++top;
        }
    }
    qsizetype bottom = count;
    for (qsizetype i = count - 1; i >= before; --i) {
        if (!marked.at(i)) {
            --bottom;
            if (bottom != i)
                data[bottom] = std::move(data[i]);
        }
    }
    for (qsizetype k = 0; k < block.size(); ++k)
        data[top + k] = std::move(block[k]);
}

} // namespace

void PCMusicSongsArrayController::moveMarkedItems(PCMusicContentList& items, const QList<bool>& marked, qsizetype before)
{
    moveMarked(items, marked, before);
}

void PCMusicSongsArrayController::moveMarkedItems(QStringList& items, const QList<bool>& marked, qsizetype before)
{
    moveMarked(items, marked, before);
}

void PCMusicSongsArrayController::moveMarkedItems(QList<bool>& items, const QList<bool>& marked, qsizetype before)
{
    moveMarked(items, marked, before);
}

PCMusicSongsArrayController::PCMusicSongsArrayController(QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_table(std::make_unique<PCMusicSongsTableModel>())
{
    m_table->rows = &m_arranged;
    // The rows come arranged: the proxy passes them through.
    setDynamicSortFilter(false);
    setSourceModel(m_table.get());
    m_selection = std::make_unique<QItemSelectionModel>(this);
    connect(m_selection.get(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_quietSelection)
            emit selectionIndexesChanged();
    });
}

PCMusicSongsArrayController::~PCMusicSongsArrayController()
{
    m_selection.reset();
    setSourceModel(nullptr);
}

QVariant PCMusicSongsArrayController::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QSortFilterProxyModel::headerData(section, orientation, role);
    if (role == PCHoverTableView::columnIdentifierRole) {
        if (section == ColumnPlayingImage)
            return QStringLiteral("PlayingImage");
        if (section == ColumnIndicator)
            return QStringLiteral("Indicator");
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    static const char* const titles[ColumnCount] = {
        "", "", "Music_Sort_Name", "Music_Sort_AlbumName", "Music_Sort_ArtistName", "Music_Sort_PlayCount",
        "Music_Sort_SongLength",
    };
    if (section < 0 || section >= ColumnCount || !*titles[section])
        return QString();
    return OBLLocalization::localizedString(QString::fromLatin1(titles[section]));
}

// --- Content ---------------------------------------------------------------------

void PCMusicSongsArrayController::setContent(PCMusicContentList songs)
{
    m_content = std::move(songs);
    rearrangeObjects();
}

void PCMusicSongsArrayController::setSortedContent(PCMusicContentList songs)
{
    m_content = std::move(songs);
    arrange(false);
}

void PCMusicSongsArrayController::addObject(PCMusicContentPtr song)
{
    m_content.append(std::move(song));
    rearrangeObjects();
}

void PCMusicSongsArrayController::removeObjects(const PCMusicContentList& songs)
{
    if (songs.isEmpty())
        return;
    QSet<const PCMusicContent*> gone;
    for (const PCMusicContentPtr& song : songs)
        gone.insert(song.get());
    const auto isGone = [&gone](const PCMusicContentPtr& song) { return gone.contains(song.get()); };
    m_content.removeIf(isGone);
    PCMusicContentList arranged = m_arranged;
    arranged.removeIf(isGone);
    PCMusicContentList kept = selectedObjects();
    kept.removeIf(isGone);
    publishArranged(std::move(arranged), kept);
}

void PCMusicSongsArrayController::removeAllObjects()
{
    m_content.clear();
    publishArranged({}, {});
}

void PCMusicSongsArrayController::moveObjects(const QList<bool>& marked, qsizetype before)
{
    const qsizetype count = m_content.size();
    if (marked.size() != count)
        return;
    before = std::clamp<qsizetype>(before, 0, count);
    // Which content songs are shown: without a sort order the rows are the
    // content filtered, in content order. Rows that are not (a sort order
    // set since the last arrangement) are arranged afresh.
    QList<bool> shown;
    bool follow = !m_less;
    if (follow && m_filter) {
        shown.resize(count);
        qsizetype row = 0;
        for (qsizetype i = 0; i < count; ++i) {
            shown[i] = row < m_arranged.size() && m_arranged.at(row).get() == m_content.at(i).get();
            if (shown.at(i))
                ++row;
        }
        follow = row == m_arranged.size();
    }
    if (!follow) {
        PCMusicContentList moved;
        for (qsizetype i = 0; i < count; ++i) {
            if (marked.at(i))
                moved.append(m_content.at(i));
        }
        setSelectionIndexes({});
        moveMarkedItems(m_content, marked, before);
        rearrangeObjects();
        setSelectedObjects(moved);
        return;
    }
    // The moved block starts below the others above the target.
    qsizetype blockStart = 0;
    for (qsizetype i = 0; i < before; ++i)
        blockStart += marked.at(i) ? 0 : 1;
    qsizetype movedCount = 0;
    for (const bool isMarked : marked)
        movedCount += isMarked ? 1 : 0;
    const QList<int> selectedBefore = selectionIndexes();
    int firstRow = 0;
    int selectedRows = 0;
    m_quietSelection = true;
    m_table->reset([&] {
        // The rows let go of the content first, so the move finds it unshared.
        m_arranged.clear();
        moveMarkedItems(m_content, marked, before);
        if (!m_filter) {
            m_arranged = m_content;
            firstRow = int(blockStart);
            selectedRows = int(movedCount);
            return;
        }
        moveMarkedItems(shown, marked, before);
        m_arranged.reserve(count);
        for (qsizetype i = 0; i < count; ++i) {
            if (!shown.at(i))
                continue;
            if (i < blockStart)
                ++firstRow;
            else if (i < blockStart + movedCount)
                ++selectedRows;
            m_arranged.append(m_content.at(i));
        }
    });
    QItemSelection selection;
    if (selectedRows > 0)
        selection.select(index(firstRow, 0), index(firstRow + selectedRows - 1, columnCount() - 1));
    m_selection->select(selection, QItemSelectionModel::ClearAndSelect);
    m_quietSelection = false;
    emit arrangedObjectsChanged();
    // The same rows may hold other songs now: any selection is news.
    if (!selectedBefore.isEmpty() || selectedRows > 0)
        emit selectionIndexesChanged();
}

void PCMusicSongsArrayController::setFilterPredicate(Filter filter)
{
    m_filter = std::move(filter);
    rearrangeObjects();
}

void PCMusicSongsArrayController::rearrangeObjects()
{
    arrange(true);
}

void PCMusicSongsArrayController::arrange(bool mayNeedSorting)
{
    PCMusicContentList arranged;
    if (m_filter) {
        arranged.reserve(m_content.size());
        for (const PCMusicContentPtr& song : std::as_const(m_content)) {
            if (m_filter(*song))
                arranged.append(song);
        }
    } else {
        arranged = m_content;
    }
    // A list handed in already in order (a load sorts on its worker) costs
    // one look instead of a sort.
    if (mayNeedSorting && m_less && !std::is_sorted(arranged.cbegin(), arranged.cend(), m_less))
        std::stable_sort(arranged.begin(), arranged.end(), m_less);
    publishArranged(std::move(arranged), selectedObjects());
}

void PCMusicSongsArrayController::publishArranged(PCMusicContentList arranged, const PCMusicContentList& keepSelected)
{
    const QList<int> before = selectionIndexes();
    m_quietSelection = true;
    m_table->reset([&] { m_arranged = std::move(arranged); });
    m_quietSelection = false;
    setSelectedObjects(keepSelected);
    emit arrangedObjectsChanged();
    // A reset drops the selection without a selection signal.
    if (selectionIndexes() != before || (!before.isEmpty() && keepSelected.isEmpty()))
        emit selectionIndexesChanged();
}

// --- Selection ----------------------------------------------------------------------

QList<int> PCMusicSongsArrayController::selectionIndexes() const
{
    // The table selects whole rows, so the rows are read off the ranges:
    // the selection model's own answer tests every column of every row.
    // Anything else (a range over some columns) takes the model's answer.
    const QItemSelection selection = m_selection->selection();
    const int last = columnCount() - 1;
    bool wholeRows = true;
    qsizetype count = 0;
    for (const QItemSelectionRange& range : selection) {
        if (range.parent().isValid() || range.left() != 0 || range.right() != last) {
            wholeRows = false;
            break;
        }
        count += range.height();
    }
    QList<int> rows;
    if (wholeRows) {
        rows.reserve(count);
        for (const QItemSelectionRange& range : selection) {
            for (int row = range.top(); row <= range.bottom(); ++row)
                rows.append(row);
        }
    } else {
        for (const QModelIndex& index : m_selection->selectedRows())
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    if (selection.size() > 1)
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void PCMusicSongsArrayController::setSelectionIndexes(const QList<int>& rows)
{
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QItemSelection selection;
    const int last = columnCount() - 1;
    for (qsizetype i = 0; i < sorted.size();) {
        const int first = sorted.at(i);
        if (first < 0 || first >= rowCount()) {
            ++i;
            continue;
        }
        int end = first;
        while (i + 1 < sorted.size() && sorted.at(i + 1) == end + 1 && end + 1 < rowCount()) {
            ++end;
            ++i;
        }
        ++i;
        selection.select(index(first, 0), index(end, last));
    }
    const QList<int> before = selectionIndexes();
    m_quietSelection = true;
    m_selection->select(selection, QItemSelectionModel::ClearAndSelect);
    m_quietSelection = false;
    if (selectionIndexes() != before)
        emit selectionIndexesChanged();
}

PCMusicContentList PCMusicSongsArrayController::selectedObjects() const
{
    PCMusicContentList songs;
    for (const int row : selectionIndexes())
        songs.append(m_arranged.at(row));
    return songs;
}

void PCMusicSongsArrayController::setSelectedObjects(const PCMusicContentList& songs)
{
    if (songs.isEmpty()) {
        setSelectionIndexes({});
        return;
    }
    QSet<const PCMusicContent*> wanted;
    for (const PCMusicContentPtr& song : songs)
        wanted.insert(song.get());
    QList<int> rows;
    for (qsizetype i = 0; i < m_arranged.size(); ++i) {
        if (wanted.contains(m_arranged.at(i).get()))
            rows.append(int(i));
    }
    setSelectionIndexes(rows);
}

int PCMusicSongsArrayController::rowOf(const PCMusicContent* song) const
{
    for (qsizetype i = 0; i < m_arranged.size(); ++i) {
        if (m_arranged.at(i).get() == song)
            return int(i);
    }
    return -1;
}

QStringList PCMusicSongsArrayController::selectedUUIDs() const
{
    QStringList uuids;
    for (const PCMusicContentPtr& song : selectedObjects())
        uuids.append(song->musicUUID());
    return uuids;
}

QList<int> PCMusicSongsArrayController::rowsOfUUIDs(const QStringList& uuids) const
{
    const QSet<QString> wanted(uuids.cbegin(), uuids.cend());
    QList<int> rows;
    for (qsizetype i = 0; i < m_arranged.size(); ++i) {
        if (wanted.contains(m_arranged.at(i)->musicUUID()))
            rows.append(int(i));
    }
    return rows;
}

QList<int> PCMusicSongsArrayController::firstRowsOfUUIDs(const QStringList& uuids) const
{
    QList<int> rows;
    for (const QString& uuid : uuids) {
        for (qsizetype i = 0; i < m_arranged.size(); ++i) {
            if (m_arranged.at(i)->musicUUID() == uuid) {
                rows.append(int(i));
                break;
            }
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void PCMusicSongsArrayController::songChanged(const PCMusicContent* song)
{
    if (const int row = rowOf(song); row >= 0)
        m_table->rowChanged(row);
}

void PCMusicSongsArrayController::allSongsChanged()
{
    m_table->allChanged();
}
