#include "QVSongInfoViewController.h"

#include "HubrixAppDelegate.h"
#include "OBLLocalization.h"
#include "OBLPresenter.h"
#include "PCMediaOperation.h"
#include "PCMusicInfo.h"
#include "PCSongInfoTable.h"
#include "QVSongInfoDataSource.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QPushButton* songInfoButton(const char* key, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(OBLLocalization::localizedString(QString::fromLatin1(key), {}, QLatin1String("")),
                                   parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

QVSongInfoViewController::QVSongInfoViewController()
    : m_dataSource(new QVSongInfoDataSource(this))
{
}

QVSongInfoViewController::~QVSongInfoViewController()
{
    if (m_recognition)
        m_recognition->stopQuery();
}

void QVSongInfoViewController::setSongInfoArray(Songs rows)
{
    {
        const std::scoped_lock lock(m_rowsMutex);
        m_rows = rows;
    }
    m_dataSource->setSongsArray(std::move(rows));
}

QVSongInfoViewController::Songs QVSongInfoViewController::songInfoArray() const
{
    const std::scoped_lock lock(m_rowsMutex);
    return m_rows;
}

QVSongInfoViewController::Songs QVSongInfoViewController::updatedMusicArray() const
{
    const std::scoped_lock lock(m_rowsMutex);
    Songs updated;
    for (const auto& row : m_rows) {
        if (row && (PCSongInfoTable::isChanged(*row) || !row->musicAlbumThumbNail.isEmpty()))
            updated.append(row);
    }
    return updated;
}

QVSongInfoViewController::Songs QVSongInfoViewController::chagedMusicArray() const
{
    return PCSongInfoTable::changedRows(songInfoArray());
}

void QVSongInfoViewController::runModal(const std::shared_ptr<QVSongInfoViewController>& self)
{
    if (!self)
        return;
    if (HubrixAppDelegate* delegate = HubrixAppDelegate::appDelegate()) {
        delegate->runModalWindowWithViewCtrl(self, QString(), false);
        return;
    }
    // No application delegate (a test of one part): the presenter shows the
    // view in a plain dialog.
    OBLPresenter::shared()->runModalWindow(
        self->presenterKey(),
        [dialog = self.get()] {
            auto window = std::make_unique<QDialog>();
            auto* layout = new QVBoxLayout(window.get());
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(dialog->view());
            return window;
        },
        ResultCancel);
}

std::unique_ptr<QWidget> QVSongInfoViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(view.get());
    m_table = PCSongInfoTable::makeTable(m_dataSource, view.get());
    layout->addWidget(m_table);
    auto* buttons = new QHBoxLayout;
    auto* updateButton = songInfoButton("UPDATE", "update", view.get());
    auto* cancelButton = songInfoButton("CANCEL", "cancel", view.get());
    auto* okButton = songInfoButton("OK", "ok", view.get());
    okButton->setDefault(true);
    buttons->addWidget(updateButton);
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(okButton);
    layout->addLayout(buttons);
    connect(updateButton, &QPushButton::clicked, this, [this] { update(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(okButton, &QPushButton::clicked, this, [this] { ok(); });
    return view;
}

void QVSongInfoViewController::update()
{
    if (!m_recognition)
        m_recognition = PCGracnoteTaskMgr::make();
    // From here until the dialog closes, the background cover pass holds.
    PCMediaOperation::sharedPCMediaOperation()->setSongInfoState(true);
    if (!m_recognition)
        return;
    QList<PCMusiceNode> items;
    for (const auto& row : songInfoArray())
        items.append({row->musicUUID, row->musicPath});
    m_recognition->setDelegate(this);
    // The rows stay as they are until the run has ended.
    if (m_table)
        m_table->setEnabled(false);
    m_recognition->startQuery(items);
}

void QVSongInfoViewController::gracenoteTaskReceived(bool, const GracenoteItem& track)
{
    if (!track.trackTitle.isEmpty()) {
        PCMusicInfo identified;
        identified.musicUUID = track.musicIdentify;
        identified.musicName = track.trackTitle;
        identified.musicTrackNumber = track.trackNumber;
        identified.musicGenre = track.trackGenre;
        identified.musicAlbum = track.albumTitle;
        identified.musicArtist = track.trackArtist;
        identified.musicAlbumThumbNail = track.albumThumbnail;
        m_dataSource->setMatchedSong(identified);
    }
    if (track.albumThumbnail.isEmpty())
        return;
    const std::scoped_lock lock(m_rowsMutex);
    for (const auto& row : m_rows) {
        if (row && row->musicUUID == track.musicIdentify)
            row->musicAlbumThumbNail = track.albumThumbnail;
    }
}

void QVSongInfoViewController::gracenoteTaskFinished(const QList<PCMusiceNode>&)
{
    m_hops.onMainThread([this] {
        m_dataSource->applyMatches();
        if (m_table)
            m_table->setEnabled(true);
    });
}

void QVSongInfoViewController::close(int result)
{
    PCMediaOperation::sharedPCMediaOperation()->setSongInfoState(false);
    if (m_recognition) {
        m_recognition->stopQuery();
        m_recognition->clearCache();
    }
    setMessageResult(result);
    if (modalWC()) {
        endDialog(result);
        return;
    }
    if (isViewLoaded()) {
        if (auto* window = qobject_cast<QDialog*>(view()->window()))
            window->done(result);
    }
}

void QVSongInfoViewController::ok()
{
    close(ResultOK);
    PCMediaOperation::sharedPCMediaOperation()->updateMusicInformation();
}

void QVSongInfoViewController::cancel()
{
    close(ResultCancel);
}
