#pragma once
// The count line of an album cell: how many gallery items the album holds
// (a burst or a highlight capture counts once), counted in the background
// the first time the entry is shown.
//
// Cells are reused, so the field remembers which entry it shows: a count
// that finishes after the cell moved on to another entry is kept in its
// entry only, never written over the other one's text.
#include <QLabel>

#include <memory>

class QVAlbumContent;

class QVAlbumCountTextField : public QLabel
{
    Q_OBJECT
public:
    explicit QVAlbumCountTextField(QWidget* parent = nullptr);
    ~QVAlbumCountTextField() override;

    // Main thread: the entry the field now shows (none when cleared).
    void setShownEntry(const std::shared_ptr<QVAlbumContent>& entry);
    // A count of the shown entry is under way.
    bool isLoading() const;

    // Main thread. Counts the entry's items in the background, stores them
    // in the entry and, while the field still shows it, sets the text. NO
    // for no entry, or while that entry's count already runs.
    bool asyncLoadAlbumCount(const std::shared_ptr<QVAlbumContent>& entry);

    // "ITEM_NUMBER" for one item, "ITEMS_NUMBER" for any other count (0
    // included), with the count.
    static QString countText(quint64 count);
    // The number of gallery items of the entry's albums, on the calling
    // thread (soft-deleted files left out).
    static quint64 countGalleryItems(const QStringList& albumIDs);
    // Tests and quitting: until every count queued so far has finished
    // (their texts are set on the main thread afterwards).
    static void waitForCounts();

private:
    void showCount(quint64 count);

    std::weak_ptr<QVAlbumContent> m_shownEntry;
    // The entry whose count runs; none when idle.
    std::weak_ptr<QVAlbumContent> m_loadingEntry;
    bool m_loading = false;
    // Tells the latest load from earlier ones still finishing.
    quint64 m_loadSequence = 0;
};
