#include "PCSongInfoWindowController.h"

#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLNotificationCenter.h"
#include "OBLPresenter.h"
#include "PCMediaOperation.h"
#include "PCMusicInfo.h"
#include "PCSettings.h"
#include "PCSongInfoTable.h"
#include "QVBaseWindowController.h"
#include "QVMessageBox.h"
#include "QVSongInfoViewController.h"

#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QString songWindowText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QLatin1String(""));
}

template<typename Widget>
Widget* songWindowNamed(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

PCSongInfoWindowController::PCSongInfoWindowController()
    : m_dataSource(std::make_unique<QVSongInfoDataSource>())
{
    m_dataSource->setDataSourceDelegate(this);
}

PCSongInfoWindowController::~PCSongInfoWindowController()
{
    m_dataSource->setDataSourceDelegate(nullptr);
    if (m_recognition) {
        m_recognition->setDelegate(nullptr);
        m_recognition->stopQuery();
        m_recognition->clearCache();
    }
    leaveModalCount();
}

void PCSongInfoWindowController::setSongsArray(Songs rows)
{
    m_rows = std::move(rows);
    m_displayed.clear();
    for (const auto& row : m_rows) {
        if (row && QFileInfo(row->musicPath).suffix().toLower() != QLatin1String("aac"))
            m_displayed.append(std::make_shared<PCMusicInfo>(*row));
    }
    m_dataSource->setSongsArray(m_displayed);
}

int PCSongInfoWindowController::runModal()
{
    QVBaseWindowController::countModalWindow(true);
    m_counted = true;
    const int result =
        OBLPresenter::shared()->runModalWindow(QStringLiteral("PCSongInfoWindowController"),
                                               [this] { return makeWindow(); }, 0);
    leaveModalCount();
    return result;
}

void PCSongInfoWindowController::leaveModalCount()
{
    if (std::exchange(m_counted, false))
        QVBaseWindowController::countModalWindow(false);
}

std::unique_ptr<QDialog> PCSongInfoWindowController::makeWindow()
{
    auto window = std::make_unique<QDialog>();
    m_window = window.get();
    window->setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(window.get());
    layout->addWidget(songWindowNamed(new QLabel(songWindowText("Music_Dialog_GetSongInfo"), window.get()), "titleField"));
    m_table = PCSongInfoTable::makeTable(m_dataSource.get(), window.get());
    layout->addWidget(m_table);

    auto* progressLine = new QHBoxLayout;
    m_connectingField = songWindowNamed(new QLabel(songWindowText("GN_MATCHING_QUERY"), window.get()), "progressLabel");
    m_connectingIndicator = songWindowNamed(new QProgressBar(window.get()), "progress");
    m_connectingIndicator->setRange(0, 100);
    m_connectingIndicator->setTextVisible(false);
    m_progressField = songWindowNamed(new QLabel(QStringLiteral("0%"), window.get()), "percent");
    progressLine->addWidget(m_connectingField);
    progressLine->addWidget(m_connectingIndicator, 1);
    progressLine->addWidget(m_progressField);
    layout->addLayout(progressLine);
    m_connectingField->hide();
    m_connectingIndicator->hide();
    m_progressField->hide();

    auto* buttons = new QHBoxLayout;
    m_queryButton = songWindowNamed(new QPushButton(songWindowText("UPDATESONG"), window.get()), "update");
    m_logo = songWindowNamed(new QLabel(window.get()), "icon_gracenote");
    auto* cancelButton = songWindowNamed(new QPushButton(songWindowText("Cancel"), window.get()), "cancel");
    m_okButton = songWindowNamed(new QPushButton(songWindowText("Save"), window.get()), "ok");
    m_okButton->setDefault(true);
    m_okButton->setEnabled(false);
    buttons->addWidget(m_queryButton);
    buttons->addSpacing(10);
    buttons->addWidget(m_logo);
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(m_okButton);
    layout->addLayout(buttons);
    // With on-line identification switched off the window offers editing only.
    if (!PCSettings::useGracenoteDatabase()) {
        m_queryButton->hide();
        m_logo->hide();
    }
    QObject::connect(m_queryButton, &QPushButton::clicked, window.get(), [this] { queryMusic(); });
    QObject::connect(cancelButton, &QPushButton::clicked, window.get(), [this] { cancel(); });
    QObject::connect(m_okButton, &QPushButton::clicked, window.get(), [this] { ok(); });
    return window;
}

void PCSongInfoWindowController::queryMusic()
{
    if (!QVSongInfoViewController::checkConnectivity()) {
        const QString text = songWindowText("IDS_WITHOUT_INTERNET_ERROR");
        QVMessageBox::sharedQVMessageBox()->messageBox(songWindowText("NO_INTERNET_TITLE"), QVMessageBox::StyleOK, text,
                                                       QStringLiteral("NO_INTERNET_TITLE"));
        return;
    }
    PCMediaOperation::sharedPCMediaOperation()->setSongInfoState(true);
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_BACKGROUNDUPDATETHUMBNAIL_FINISHED));
    if (m_window) {
        m_queryButton->hide();
        m_logo->hide();
        m_okButton->hide();
        m_table->setEnabled(false);
        m_connectingIndicator->setValue(0);
        m_progressField->setText(QStringLiteral("0%"));
        m_connectingField->show();
        m_connectingIndicator->show();
        m_progressField->show();
    }
    if (!m_recognition)
        m_recognition = PCGracnoteTaskMgr::make();
    if (!m_recognition)
        return;
    m_recognition->setDelegate(this);
    // Every given song, ".aac" ones included.
    QList<PCMusiceNode> items;
    for (const auto& row : m_rows) {
        if (row)
            items.append({row->musicUUID, row->musicPath});
    }
    m_processedSongs = 0;
    m_recognition->setGracenoteMgrFrom(1);
    m_recognition->startQuery(items);
}

void PCSongInfoWindowController::gracenoteTaskReceived(bool, const GracenoteItem& track)
{
    if (!m_dataSource->setMatchedSong(QVSongInfoDataSource::bestMatchOf(track)))
        return;
    m_hops.onMainThread([this] { gracenoteQueryingFinished(); });
}

void PCSongInfoWindowController::gracenoteFailed(const QString&)
{
    m_hops.onMainThread([this] { gracenoteQueryingFinished(); });
}

bool PCSongInfoWindowController::getSongInfoState()
{
    return PCMediaOperation::sharedPCMediaOperation()->getSongInfoState();
}

void PCSongInfoWindowController::gracenoteQueryingFinished()
{
    ++m_processedSongs;
    // Towards the songs given, the hidden ones included.
    const double fraction =
        m_rows.isEmpty() ? 0.0 : std::min(1.0, double(m_processedSongs) / double(m_rows.size()));
    if (!m_window)
        return;
    m_connectingIndicator->setValue(int(fraction * 100));
    m_progressField->setText(QStringLiteral("%1%").arg(int(fraction * 100)));
}

void PCSongInfoWindowController::gracenoteTaskFinished(const QList<PCMusiceNode>&)
{
    m_hops.onMainThread([this] { queryFinished(); });
}

void PCSongInfoWindowController::gracenoteTaskFinishedCode(qint64)
{
    m_hops.onMainThread([this] { queryFinished(); });
}

void PCSongInfoWindowController::queryFinished()
{
    // Rows with a match take it; the others keep what the user typed.
    const bool matched = !m_dataSource->applyMatches().isEmpty();
    if (!m_window)
        return;
    m_connectingField->hide();
    m_connectingIndicator->hide();
    m_progressField->hide();
    m_queryButton->hide();
    m_logo->hide();
    m_okButton->show();
    if (matched)
        m_okButton->setEnabled(true);
    m_table->setEnabled(true);
    m_table->viewport()->update();
}

void PCSongInfoWindowController::songInfoWantUpdate(const std::shared_ptr<PCMusicInfo>&)
{
    if (m_okButton)
        m_okButton->setEnabled(true);
}

void PCSongInfoWindowController::close(int result)
{
    PCMediaOperation::sharedPCMediaOperation()->setSongInfoState(false);
    if (m_recognition) {
        m_recognition->stopQuery();
        m_recognition->clearCache();
    }
    if (m_table)
        m_table->hide();
    leaveModalCount();
    if (m_window)
        m_window->done(result);
}

void PCSongInfoWindowController::ok()
{
    close(1);
}

void PCSongInfoWindowController::cancel()
{
    close(0);
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_FINISH_SONG_INFORMATION));
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_BACKGROUNDUPDATETHUMBNAIL_STARTED));
}
