#include "QVSongInfoViewController.h"

#include "HubrixWindowRegistry.h"
#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLNotificationCenter.h"
#include "OBLPresenter.h"
#include "PCLogControl.h"
#include "PCMediaOperation.h"
#include "PCMusicInfo.h"
#include "PCSongInfoTable.h"
#include "QVMessageBox.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QString songDialogText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QLatin1String(""));
}

QPushButton* songDialogButton(const char* key, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(songDialogText(key), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QLabel* songDialogLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Any route out of the machine stands for the zero address being reachable.
bool songDialogSystemReachability()
{
    QFile routes(QStringLiteral("/proc/net/route"));
    if (!routes.open(QIODevice::ReadOnly))
        return false;
    routes.readLine(); // the column titles
    while (!routes.atEnd()) {
        const QList<QByteArray> fields = routes.readLine().simplified().split(' ');
        if (fields.size() > 1 && fields.first() != "lo")
            return true;
    }
    return false;
}

std::mutex g_songDialogReachabilityMutex;
std::function<bool()> g_songDialogReachability;

void songDialogReplaceRow(QList<std::shared_ptr<PCMusicInfo>>& list, const std::shared_ptr<PCMusicInfo>& row)
{
    for (auto& entry : list) {
        if (entry && entry->musicUUID == row->musicUUID) {
            entry = row;
            return;
        }
    }
    list.append(row);
}

void songDialogRemoveRow(QList<std::shared_ptr<PCMusicInfo>>& list, const QString& musicUUID)
{
    list.removeIf([&](const auto& entry) { return entry && entry->musicUUID == musicUUID; });
}

} // namespace

QVSongInfoViewController::QVSongInfoViewController()
    : m_dataSource(new QVSongInfoDataSource(this))
{
    m_dataSource->setDataSourceDelegate(this);
}

QVSongInfoViewController::~QVSongInfoViewController()
{
    m_dataSource->setDataSourceDelegate(nullptr);
    if (m_recognition) {
        m_recognition->setDelegate(nullptr);
        m_recognition->stopQuery();
        m_recognition->clearCache();
    }
}

bool QVSongInfoViewController::checkConnectivity()
{
    std::function<bool()> check;
    {
        const std::scoped_lock lock(g_songDialogReachabilityMutex);
        check = g_songDialogReachability;
    }
    return check ? check() : songDialogSystemReachability();
}

void QVSongInfoViewController::setReachability(std::function<bool()> check)
{
    const std::scoped_lock lock(g_songDialogReachabilityMutex);
    g_songDialogReachability = std::move(check);
}

void QVSongInfoViewController::setSongInfoArray(Songs rows)
{
    rows.removeIf([](const auto& row) {
        return !row || QFileInfo(row->musicPath).suffix().toLower() == QLatin1String("aac");
    });
    {
        const std::scoped_lock lock(m_rowsMutex);
        m_rows = rows;
        m_updatedRows = rows;
        m_changedRows.clear();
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
    for (const auto& row : m_updatedRows) {
        PCLogControl::outputLog("updatedMusic musicId:(%s) musicName:(%s) musicGenre:(%s) musicOriginalGenre:(%s) ",
                                qPrintable(row->musicUUID), qPrintable(row->musicName), qPrintable(row->musicGenre),
                                qPrintable(row->musicOriginalGenre));
    }
    return m_updatedRows;
}

QVSongInfoViewController::Songs QVSongInfoViewController::chagedMusicArray() const
{
    const std::scoped_lock lock(m_rowsMutex);
    return m_changedRows;
}

void QVSongInfoViewController::songInfoWantUpdate(const std::shared_ptr<PCMusicInfo>& row)
{
    if (!row)
        return;
    {
        const std::scoped_lock lock(m_rowsMutex);
        songDialogReplaceRow(m_updatedRows, row);
        songDialogReplaceRow(m_changedRows, row);
    }
    if (m_saveButton)
        m_saveButton->setEnabled(true);
}

void QVSongInfoViewController::songInfoWantRemoveFromUpdateArray(const std::shared_ptr<PCMusicInfo>& row)
{
    if (!row)
        return;
    const std::scoped_lock lock(m_rowsMutex);
    songDialogRemoveRow(m_updatedRows, row->musicUUID);
    songDialogRemoveRow(m_changedRows, row->musicUUID);
}

void QVSongInfoViewController::runModal(const std::shared_ptr<QVSongInfoViewController>& self)
{
    if (!self)
        return;
    if (HubrixWindowRegistry* registry = HubrixWindowRegistry::shared()) {
        registry->runModalWindowWithViewCtrl(self, QString(), false);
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
    layout->addWidget(songDialogLabel(songDialogText("Music_Dialog_GetSongInfo"), "info", view.get()));
    m_table = PCSongInfoTable::makeTable(m_dataSource, view.get());
    layout->addWidget(m_table);

    auto* progressLine = new QHBoxLayout;
    m_progressLabel = songDialogLabel(songDialogText("GN_MATCHING_QUERY"), "progressLabel", view.get());
    m_progress = new QProgressBar(view.get());
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_percentLabel = songDialogLabel(QStringLiteral("0%"), "percent", view.get());
    progressLine->addWidget(m_progressLabel);
    progressLine->addWidget(m_progress, 1);
    progressLine->addWidget(m_percentLabel);
    layout->addLayout(progressLine);
    for (QWidget* widget : {static_cast<QWidget*>(m_progressLabel), static_cast<QWidget*>(m_progress),
                            static_cast<QWidget*>(m_percentLabel)})
        widget->hide();

    auto* buttons = new QHBoxLayout;
    m_updateButton = songDialogButton("UPDATESONG", "update", view.get());
    m_logo = songDialogLabel(QString(), "icon_gracenote", view.get());
    auto* cancelButton = songDialogButton("Cancel", "cancel", view.get());
    m_saveButton = songDialogButton("Save", "ok", view.get());
    m_saveButton->setDefault(true);
    m_saveButton->setEnabled(false);
    buttons->addWidget(m_updateButton);
    buttons->addWidget(m_logo);
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(m_saveButton);
    layout->addLayout(buttons);
    connect(m_updateButton, &QPushButton::clicked, this, [this] { update(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { ok(); });
    return view;
}

void QVSongInfoViewController::update()
{
    if (!checkConnectivity()) {
        const QString text = songDialogText("IDS_WITHOUT_INTERNET_ERROR");
        QVMessageBox::sharedQVMessageBox()->messageBox(songDialogText("NO_INTERNET_TITLE"), QVMessageBox::StyleOK, text,
                                                       QStringLiteral("NO_INTERNET_TITLE"));
        return;
    }
    // From here until the dialog closes, the background cover pass holds.
    PCMediaOperation::sharedPCMediaOperation()->setSongInfoState(true);
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_BACKGROUNDUPDATETHUMBNAIL_FINISHED));
    if (isViewLoaded()) {
        m_updateButton->hide();
        m_saveButton->setEnabled(false);
        m_table->setEnabled(false);
        m_progress->setValue(0);
        m_percentLabel->setText(QStringLiteral("0%"));
        m_progress->show();
        m_progressLabel->show();
        m_percentLabel->show();
    }
    if (!m_recognition)
        m_recognition = PCGracnoteTaskMgr::make();
    if (!m_recognition)
        return;
    m_recognition->setDelegate(this);
    QList<PCMusiceNode> items;
    for (const auto& row : songInfoArray())
        items.append({row->musicUUID, row->musicPath});
    m_processedSongs = 0;
    m_recognition->setGracenoteMgrFrom(1);
    m_recognition->startQuery(items);
}

void QVSongInfoViewController::gracenoteTaskReceived(bool, const GracenoteItem& track)
{
    // A song that is not shown (an ".aac" file) has no row to take it.
    if (!m_dataSource->setMatchedSong(QVSongInfoDataSource::bestMatchOf(track)))
        return;
    PCLogControl::outputLog("OBL:(-(void)gracenoteTaskReceived:(BOOL)isCD track:(GracenoteItem*)track) %s",
                            qPrintable(track.musicIdentify));
    m_hops.onMainThread([this] { gracenoteQueryingFinished(); });
}

void QVSongInfoViewController::gracenoteFailed(const QString&)
{
    m_hops.onMainThread([this] { gracenoteQueryingFinished(); });
}

bool QVSongInfoViewController::getSongInfoState()
{
    return PCMediaOperation::sharedPCMediaOperation()->getSongInfoState();
}

void QVSongInfoViewController::gracenoteQueryingFinished()
{
    ++m_processedSongs;
    const qsizetype shown = songInfoArray().size();
    const double fraction = shown > 0 ? std::min(1.0, double(m_processedSongs) / double(shown)) : 0.0;
    if (!isViewLoaded())
        return;
    m_progress->setValue(int(fraction * 100));
    m_percentLabel->setText(QStringLiteral("%1%").arg(int(fraction * 100)));
}

void QVSongInfoViewController::gracenoteTaskFinished(const QList<PCMusiceNode>&)
{
    m_hops.onMainThread([this] { queryFinished(); });
}

void QVSongInfoViewController::gracenoteTaskFinishedCode(qint64)
{
    m_hops.onMainThread([this] { queryFinished(); });
}

void QVSongInfoViewController::queryFinished()
{
    // Rows with a match take it; the others keep what the user typed.
    const QList<int> matched = m_dataSource->applyMatches();
    for (int index : matched)
        songInfoWantUpdate(m_dataSource->rowAt(index));
    if (!isViewLoaded())
        return;
    for (QWidget* widget : {static_cast<QWidget*>(m_progressLabel), static_cast<QWidget*>(m_progress),
                            static_cast<QWidget*>(m_percentLabel), static_cast<QWidget*>(m_updateButton)})
        widget->hide();
    m_logo->show();
    m_table->setEnabled(true);
    m_saveButton->setEnabled(!matched.isEmpty() || !chagedMusicArray().isEmpty());
    m_table->viewport()->update();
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
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_FINISH_SONG_INFORMATION));
    // The application resumes its background cover pass.
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_BACKGROUNDUPDATETHUMBNAIL_STARTED));
}
