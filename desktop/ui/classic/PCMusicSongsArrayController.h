#pragma once
// The songs page's and the song table's array controller: the content (a
// list of songs of its own, beside the page's master list), a sort order and
// a filter, the arranged songs they give, and the selection over them. The
// arranged songs are the rows of one table model (name, album, artist, play
// count and length, the playing mark and the phone indicator); the
// controller is the sorting, filtering proxy a list or table view shows,
// passing the rows through as arranged.
//
// Sorting and filtering run here, over the songs themselves, once per
// rearrangeObjects: the views never compare rows.
//
// Main thread only.
#include "PCMusicContent.h"

#include <QItemSelectionModel>
#include <QSortFilterProxyModel>

#include <functional>
#include <memory>

class PCMusicSongsTableModel;

class PCMusicSongsArrayController : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    // The table's columns, in the table's order.
    enum Column : int {
        ColumnPlayingImage = 0,
        ColumnIndicator = 1,
        ColumnName = 2,
        ColumnAlbum = 3,
        ColumnArtist = 4,
        ColumnPlayCount = 5,
        ColumnLength = 6,
        ColumnCount = 7,
    };
    // A row's song under this role.
    static constexpr int songRole = Qt::UserRole + 0x5300;

    using Less = std::function<bool(const PCMusicContentPtr&, const PCMusicContentPtr&)>;
    using Filter = std::function<bool(const PCMusicContent&)>;

    explicit PCMusicSongsArrayController(QObject* parent = nullptr);
    ~PCMusicSongsArrayController() override;

    // --- Content -------------------------------------------------------------
    const PCMusicContentList& content() const { return m_content; }
    void setContent(PCMusicContentList songs);
    // The same for songs already in the order set (a load sorts them on its
    // threads by that very order): arranged without looking again.
    void setSortedContent(PCMusicContentList songs);
    void addObject(PCMusicContentPtr song);
    // Removes those songs (by object) from the content and the rows.
    void removeObjects(const PCMusicContentList& songs);
    // Every row, and the content with them.
    void removeAllObjects();
    // Moves the marked content songs (a flag per content song) as one
    // block, in their order, to stand before the content position before;
    // the others keep their order. The moved songs that are shown become
    // the selection. Without a sort order a move changes where the rows
    // stand, not which songs they show: the rows follow the content
    // without a new filter pass.
    void moveObjects(const QList<bool>& marked, qsizetype before);
    // The move above on a list beside the content, in place: the items are
    // moved, not copied.
    static void moveMarkedItems(PCMusicContentList& items, const QList<bool>& marked, qsizetype before);
    static void moveMarkedItems(QStringList& items, const QList<bool>& marked, qsizetype before);
    static void moveMarkedItems(QList<bool>& items, const QList<bool>& marked, qsizetype before);

    // --- Order and filter ------------------------------------------------------
    // An empty order keeps the content's order; an empty filter keeps every
    // song. Neither applies until rearrangeObjects.
    void setSortDescriptors(Less less) { m_less = std::move(less); }
    bool hasSortDescriptors() const { return bool(m_less); }
    void setFilterPredicate(Filter filter);
    bool hasFilterPredicate() const { return bool(m_filter); }
    // Arranges the content again; the selected songs stay selected.
    void rearrangeObjects();
    const PCMusicContentList& arrangedObjects() const { return m_arranged; }

    // --- Selection ---------------------------------------------------------------
    QItemSelectionModel* selectionModel() const { return m_selection.get(); }
    // Ascending arranged rows.
    QList<int> selectionIndexes() const;
    void setSelectionIndexes(const QList<int>& rows);
    PCMusicContentList selectedObjects() const;
    // Selects the rows of those songs (by object) that are arranged.
    void setSelectedObjects(const PCMusicContentList& songs);
    // The first arranged row of the song, -1 when it is not shown.
    int rowOf(const PCMusicContent* song) const;
    // The selected songs' IDs, in row order.
    QStringList selectedUUIDs() const;
    // The arranged rows, ascending, of every song with one of those IDs, or
    // of the first song with each.
    QList<int> rowsOfUUIDs(const QStringList& uuids) const;
    QList<int> firstRowsOfUUIDs(const QStringList& uuids) const;

    // A song shown changed in place: its row is drawn again.
    void songChanged(const PCMusicContent* song);
    void allSongsChanged();

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // After every change of the selected rows, also when rows went with a
    // rearrangement.
    void selectionIndexesChanged();
    // After every rearrangement or change of the rows.
    void arrangedObjectsChanged();

private:
    // Filters and, unless told the content is in order, sorts the rows.
    void arrange(bool mayNeedSorting);
    void publishArranged(PCMusicContentList arranged, const PCMusicContentList& keepSelected);

    PCMusicContentList m_content;
    PCMusicContentList m_arranged;
    Less m_less;
    Filter m_filter;
    std::unique_ptr<PCMusicSongsTableModel> m_table;
    std::unique_ptr<QItemSelectionModel> m_selection;
    bool m_quietSelection = false;
};
