#include "QVMediaPlayerViewController.h"

#include "DCCollectionView.h"
#include "DCSplitViewController.h"
#include "HubrixNotifications.h"
#include "NSImage_Utility.h"
#include "OBLError.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLOperationQueue.h"
#include "PCCheckBox.h"
#include "PCControlName.h"
#include "PCCoreDataMgr.h"
#include "PCHoverButton.h"
#include "PCLogControl.h"
#include "PCMediaCollection.h"
#include "PCMediaFile.h"
#include "PCMediaOperation.h"
#include "PCMusicPlayerControl.h"
#include "PCPlayerSlider.h"
#include "PCPlaylistCollection.h"
#include "PCSettings.h"
#include "PCVolumeCheckBox.h"
#include "PCVolumeSlider.h"
#include "QVCollectionViewController.h"
#include "QVMediaPlayBackgroundView.h"
#include "QVMediaSelectionCenter.h"
#include "QVMessageBox.h"
#include "QVMusicDetailViewController.h"
#include "QVMusicGroupContent.h"
#include "QVMusicUniversalDataSource.h"
#include "QVMusicViewController.h"
#include "QVPageShell.h"
#include "QVSongDataSource.h"
#include "QVSongViewController.h"
#include "VLPredicate.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutex>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QMutex g_providerLock;
QVMediaPlayerViewController::SongsProvider g_detailSongs;

const QString kMusicTrackClass = QStringLiteral("object.item.audioItem.musicTrack");

QString barText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

// The hover image serves as the down image; no disabled image.
void setupButton(PCHoverButton* button, const char* normal, const char* hover)
{
    button->setNormalImage(imageNamed_2(QString::fromLatin1(normal)));
    button->setHoverImage(imageNamed_2(QString::fromLatin1(hover)));
    button->setDownImage(imageNamed_2(QString::fromLatin1(hover)));
    button->setDisableImage(QImage());
    button->setImage(button->normalImage());
}

bool caseInsensitiveLess(const QString& a, const QString& b)
{
    return QVMusicUniversalDataSource::caseInsensitiveLess(a, b);
}

PCMediaFilePtr musicRecordOf(const QString& mediaID)
{
    if (mediaID.isEmpty())
        return nullptr;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const QList<PCMediaFilePtr> found = store->fetchMediaFiles(
        store->contextForCurrentThread(), VLPredicate::equal(QStringLiteral("mediaID"), mediaID), {}, 1);
    return found.isEmpty() ? nullptr : found.first();
}

PCMusicContentList songsOf(const QList<PCMediaFilePtr>& records)
{
    PCMusicContentList songs;
    songs.reserve(records.size());
    for (const PCMediaFilePtr& record : records) {
        if (record)
            songs.append(PCMusicContent::initWithMediaFile_2(*record));
    }
    return songs;
}

PCMusicContentList fetchSongs(const VLPredicate& predicate)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    return songsOf(store->fetchMediaFiles(store->contextForCurrentThread(), predicate));
}

// Track number, then name without case.
void sortByTrack(PCMusicContentList& songs)
{
    std::stable_sort(songs.begin(), songs.end(), [](const PCMusicContentPtr& a, const PCMusicContentPtr& b) {
        if (a->musicTrackNumber() != b->musicTrackNumber())
            return a->musicTrackNumber() < b->musicTrackNumber();
        return caseInsensitiveLess(a->musicName(), b->musicName());
    });
}

// An artist's or a genre's songs, album by album: one fetch of the songs,
// grouped here by album (the albums in name order without case), each
// album's songs by track number and name.
PCMusicContentList songsByAlbum(const QString& field, const QString& value)
{
    PCMusicContentList songs =
        fetchSongs(VLPredicate::equal(QStringLiteral("mediaClass"), kMusicTrackClass) && VLPredicate::equal(field, value));
    QStringList albums;
    QHash<QString, PCMusicContentList> byAlbum;
    for (const PCMusicContentPtr& song : std::as_const(songs)) {
        auto found = byAlbum.find(song->musicAlbum());
        if (found == byAlbum.end()) {
            albums.append(song->musicAlbum());
            found = byAlbum.insert(song->musicAlbum(), {});
        }
        found->append(song);
    }
    std::stable_sort(albums.begin(), albums.end(), caseInsensitiveLess);
    PCMusicContentList ordered;
    ordered.reserve(songs.size());
    for (const QString& album : std::as_const(albums)) {
        PCMusicContentList albumSongs = byAlbum.value(album);
        sortByTrack(albumSongs);
        ordered.append(albumSongs);
    }
    return ordered;
}

} // namespace

struct QVMediaPlayerViewController::Outlets
{
    QWidget* musicPlayingView = nullptr;
    QLabel* songImageView = nullptr;
    QLabel* songNameField = nullptr;
    QLabel* songDescField = nullptr;
    PCPlayerSlider* songProgress = nullptr;
    QLabel* songTimeField = nullptr;
    QLabel* songDurationField = nullptr;
    PCHoverButton* perviousButn = nullptr;
    PCHoverButton* playButn = nullptr;
    PCHoverButton* pauseButn = nullptr;
    PCHoverButton* nextButn = nullptr;
    PCVolumeSlider* volumeSlider = nullptr;
    PCVolumeCheckBox* muteButn = nullptr;
    PCCheckBox* shuffleButn = nullptr;
    PCHoverButton* repeatButn = nullptr;
};

QVMediaPlayerViewController::QVMediaPlayerViewController()
    : m_ui(std::make_unique<Outlets>())
    , m_background(std::make_unique<OBLOperationQueue>(QStringLiteral("music player bar")))
{
}

QVMediaPlayerViewController::~QVMediaPlayerViewController()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const auto id : std::as_const(m_observers))
        center->removeObserver(id);
    m_background->cancelAllOperations();
    m_background->waitUntilAllOperationsAreFinished();
}

// --- The view --------------------------------------------------------------------------

std::unique_ptr<QWidget> QVMediaPlayerViewController::loadView()
{
    auto view = std::make_unique<QVMediaPlayBackgroundView>();
    view->setObjectName(QStringLiteral("mediaPlayerView"));
    view->resize(640, ViewHeight);
    auto* row = new QHBoxLayout(view.get());
    row->setContentsMargins(12, 1, 12, 0);
    row->setSpacing(8);

    const auto named = [](QWidget* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    m_ui->perviousButn = new PCHoverButton(view.get());
    m_ui->playButn = new PCHoverButton(view.get());
    m_ui->pauseButn = new PCHoverButton(view.get());
    m_ui->nextButn = new PCHoverButton(view.get());
    named(m_ui->perviousButn, "perviousButn")->setFixedSize(24, 24);
    named(m_ui->playButn, "playButn")->setFixedSize(32, 32);
    named(m_ui->pauseButn, "pauseButn")->setFixedSize(32, 32);
    named(m_ui->nextButn, "nextButn")->setFixedSize(24, 24);
    PCControlName::name(m_ui->perviousButn, "ControlName_Previous");
    PCControlName::name(m_ui->playButn, "ControlName_Play");
    PCControlName::name(m_ui->pauseButn, "ControlName_Pause");
    PCControlName::name(m_ui->nextButn, "ControlName_Next");
    for (QWidget* button : {static_cast<QWidget*>(m_ui->perviousButn), static_cast<QWidget*>(m_ui->playButn),
                            static_cast<QWidget*>(m_ui->pauseButn), static_cast<QWidget*>(m_ui->nextButn)})
        row->addWidget(button);

    // The song: picture, then title and album over the times and the slider.
    m_ui->musicPlayingView = named(new QWidget(view.get()), "musicPlayingView");
    auto* song = new QHBoxLayout(m_ui->musicPlayingView);
    song->setContentsMargins(0, 0, 0, 0);
    m_ui->songImageView = new QLabel(m_ui->musicPlayingView);
    named(m_ui->songImageView, "songImageView")->setFixedSize(56, 56);
    m_ui->songImageView->setScaledContents(true);
    song->addWidget(m_ui->songImageView);
    auto* lines = new QVBoxLayout;
    m_ui->songNameField = new QLabel(m_ui->musicPlayingView);
    m_ui->songDescField = new QLabel(m_ui->musicPlayingView);
    named(m_ui->songNameField, "songNameField");
    named(m_ui->songDescField, "songDescField");
    lines->addWidget(m_ui->songNameField);
    lines->addWidget(m_ui->songDescField);
    auto* times = new QHBoxLayout;
    m_ui->songTimeField = new QLabel(m_ui->musicPlayingView);
    m_ui->songProgress = new PCPlayerSlider(m_ui->musicPlayingView);
    m_ui->songDurationField = new QLabel(m_ui->musicPlayingView);
    named(m_ui->songTimeField, "songTimeField");
    named(m_ui->songProgress, "songProgress")->setFixedHeight(12);
    PCControlName::name(m_ui->songProgress, "ControlName_Seek");
    m_ui->songProgress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    named(m_ui->songDurationField, "songDurationField");
    times->addWidget(m_ui->songTimeField);
    times->addWidget(m_ui->songProgress);
    times->addWidget(m_ui->songDurationField);
    lines->addLayout(times);
    song->addLayout(lines, 1);
    row->addWidget(m_ui->musicPlayingView, 1);

    m_ui->muteButn = new PCVolumeCheckBox(view.get());
    named(m_ui->muteButn, "muteButn")->setFixedSize(20, 20);
    m_ui->volumeSlider = new PCVolumeSlider(view.get());
    named(m_ui->volumeSlider, "volumeSlider")->setFixedSize(80, 12);
    m_ui->shuffleButn = new PCCheckBox(view.get());
    named(m_ui->shuffleButn, "shuffleButn")->setFixedSize(20, 20);
    m_ui->repeatButn = new PCHoverButton(view.get());
    named(m_ui->repeatButn, "repeatButn")->setFixedSize(20, 20);
    PCControlName::name(m_ui->muteButn, "ControlName_Mute");
    PCControlName::name(m_ui->volumeSlider, "ControlName_Volume");
    PCControlName::name(m_ui->shuffleButn, "ControlName_Shuffle");
    PCControlName::name(m_ui->repeatButn, "ControlName_Repeat");
    for (QWidget* control : {static_cast<QWidget*>(m_ui->muteButn), static_cast<QWidget*>(m_ui->volumeSlider),
                             static_cast<QWidget*>(m_ui->shuffleButn), static_cast<QWidget*>(m_ui->repeatButn)})
        row->addWidget(control);
    return view;
}

void QVMediaPlayerViewController::viewDidLoad()
{
    setupButton(m_ui->perviousButn, "icon_player_back_normal", "icon_player_back_hover");
    setupButton(m_ui->nextButn, "icon_player_forward_normal", "icon_player_forward_hover");
    setupButton(m_ui->pauseButn, "icon_player_pause_normal", "icon_player_pause_hover");
    setupButton(m_ui->playButn, "icon_player_play_normal", "icon_player_play_hover");
    m_ui->pauseButn->hide();
    QPalette title = m_ui->songNameField->palette();
    title.setColor(QPalette::WindowText, Qt::black);
    m_ui->songNameField->setPalette(title);
    for (QLabel* field : {m_ui->songDescField, m_ui->songTimeField, m_ui->songDurationField}) {
        QPalette grey = field->palette();
        grey.setColor(QPalette::WindowText, QColor::fromRgbF(0.188f, 0.188f, 0.188f, 1.0f));
        field->setPalette(grey);
    }

    connect(m_ui->perviousButn, &QAbstractButton::clicked, this, [this] { previous(); });
    connect(m_ui->nextButn, &QAbstractButton::clicked, this, [this] { next(); });
    connect(m_ui->playButn, &QAbstractButton::clicked, this, [this] { play(); });
    connect(m_ui->pauseButn, &QAbstractButton::clicked, this, [this] { pause(); });
    connect(m_ui->muteButn, &QAbstractButton::clicked, this, [this] { mute(); });
    connect(m_ui->shuffleButn, &QAbstractButton::clicked, this, [this] { shuffle(); });
    connect(m_ui->repeatButn, &QAbstractButton::clicked, this, [this] { repeat(); });

    // The engine may post from any thread; the display changes queued on the
    // main thread, dropped once the bar is gone.
    const auto center = OBLNotificationCenter::defaultCenter();
    m_observers.append(center->addObserver(QString::fromLatin1(PC_NOTIFICATION_PLAYMUSIC),
                                           [this](const OBLNotification& n) {
                                               const auto* request = std::any_cast<QVariant>(&n.object());
                                               if (request)
                                                   playMusic(request->toMap());
                                           }));
    m_observers.append(center->addObserver(QString::fromLatin1(PCMusicTrackChangedProgressNotification),
                                           [this](const OBLNotification& n) {
                                               m_hops.later([this, times = n.userInfo()] {
                                                   playingMusicProgressChanged(times);
                                               });
                                           }));
    m_observers.append(center->addObserver(QString::fromLatin1(PCMusicTrackChangedPlayingNotification),
                                           [this](const OBLNotification& n) {
                                               const auto* song = std::any_cast<PCMusicContentPtr>(&n.object());
                                               m_hops.later([this, playing = song ? *song : nullptr] {
                                                   playingMusicChanged(playing);
                                               });
                                           }));
    m_observers.append(center->addObserver(QString::fromLatin1(PCMusicTrackFinishedNotification),
                                           [this](const OBLNotification&) {
                                               m_hops.later([this] { playingMusicFinished(); });
                                           }));
    m_observers.append(center->addObserver(QString::fromLatin1(PCMusicTrackMissedNotification),
                                           [this](const OBLNotification&) {
                                               m_hops.later([this] { playingMusicMissed(); });
                                           }));
    m_observers.append(center->addObserver(QString::fromLatin1(PC_NOTIFICATION_CLEARPLAYLIST),
                                           [](const OBLNotification&) {
                                               PCMusicPlayerControl::sharedPCMusicPlayerControl()->clearPlaylist();
                                           }));
    reloadView();
}

QWidget* QVMediaPlayerViewController::musicPlayingView() { view(); return m_ui->musicPlayingView; }
QLabel* QVMediaPlayerViewController::songImageView() { view(); return m_ui->songImageView; }
QLabel* QVMediaPlayerViewController::songNameField() { view(); return m_ui->songNameField; }
QLabel* QVMediaPlayerViewController::songDescField() { view(); return m_ui->songDescField; }
PCPlayerSlider* QVMediaPlayerViewController::songProgress() { view(); return m_ui->songProgress; }
QLabel* QVMediaPlayerViewController::songTimeField() { view(); return m_ui->songTimeField; }
QLabel* QVMediaPlayerViewController::songDurationField() { view(); return m_ui->songDurationField; }
PCHoverButton* QVMediaPlayerViewController::perviousButn() { view(); return m_ui->perviousButn; }
PCHoverButton* QVMediaPlayerViewController::playButn() { view(); return m_ui->playButn; }
PCHoverButton* QVMediaPlayerViewController::pauseButn() { view(); return m_ui->pauseButn; }
PCHoverButton* QVMediaPlayerViewController::nextButn() { view(); return m_ui->nextButn; }
PCVolumeSlider* QVMediaPlayerViewController::volumeSlider() { view(); return m_ui->volumeSlider; }
PCVolumeCheckBox* QVMediaPlayerViewController::muteButn() { view(); return m_ui->muteButn; }
PCCheckBox* QVMediaPlayerViewController::shuffleButn() { view(); return m_ui->shuffleButn; }
PCHoverButton* QVMediaPlayerViewController::repeatButn() { view(); return m_ui->repeatButn; }

void QVMediaPlayerViewController::waitForBackgroundWork()
{
    m_background->waitUntilAllOperationsAreFinished();
}

// --- The display -------------------------------------------------------------------------

void QVMediaPlayerViewController::reloadView()
{
    view();
    const auto engine = PCMusicPlayerControl::sharedPCMusicPlayerControl();
    float volume = PCSettings::audioVolume();
    if (volume < 0)
        volume = PCMusicPlayerControl::systemVolume();
    m_ui->volumeSlider->setDoubleValue(double(volume));
    m_ui->volumeSlider->setSelector([this](PCSlider*) { this->volume(); }, this);
    engine->setVolume(double(volume));
    m_ui->muteButn->setVolume(double(volume));

    const bool muted = PCSettings::isAudioMute();
    m_ui->muteButn->setMute(muted);
    engine->setMute(muted);

    m_ui->songProgress->setDoubleValue(0.0);
    m_ui->songProgress->setSelector([this](PCSlider*) { seek(); }, this);

    m_ui->shuffleButn->setUncheckedImage(imageNamed_2(QStringLiteral("icon_shuffle_off")));
    m_ui->shuffleButn->setCheckedImage(imageNamed_2(QStringLiteral("icon_shuffle_on")));
    const bool shuffled = PCSettings::isShuffle();
    m_ui->shuffleButn->setState(shuffled ? 1 : 0);
    if (shuffled)
        engine->setPlayMode(PCMusicPlayerControl::PlayShuffle);
    updatePlayLoopMode();

    const auto list = engine->playlist();
    if (list.isEmpty()) {
        m_ui->musicPlayingView->hide();
        return;
    }
    const PCMediaFilePtr record = list.first() ? musicRecordOf(list.first()->musicUUID()) : nullptr;
    if (record) {
        showSong(*PCMusicContent::initWithMediaFile(*record), false);
    } else if (const auto playing = engine->playingMusic()) {
        showSong(*playing, false);
    }
    m_ui->musicPlayingView->show();
    showPlayButton(!engine->isPlaying());
}

void QVMediaPlayerViewController::updatePlayLoopMode()
{
    view();
    const auto engine = PCMusicPlayerControl::sharedPCMusicPlayerControl();
    struct Look
    {
        const char* image;
        const char* tip;
    };
    static constexpr Look looks[] = {{"icon_player_repeat_off", nullptr},
                                     {"icon_player_repeat_on", "Tips_For_Repeatall"},
                                     {"icon_player_repeat_on_one", "Tips_For_Repeatone"}};
    const int loop = engine->loopMode();
    if (loop >= 0 && loop <= 2) {
        const Look& look = looks[loop];
        const QImage image = imageNamed_2(QString::fromLatin1(look.image));
        m_ui->repeatButn->setNormalImage(image);
        m_ui->repeatButn->setImage(image);
        // Off, the button still says what it does.
        if (look.tip)
            m_ui->repeatButn->setToolTip(barText(look.tip));
        else
            PCControlName::name(m_ui->repeatButn, "ControlName_Repeat");
    }
    const int mode = engine->playMode();
    if (mode == PCMusicPlayerControl::PlayShuffle) {
        m_ui->shuffleButn->setState(1);
        m_ui->shuffleButn->setToolTip(barText("Tips_For_Shuffleall"));
    } else if (mode == PCMusicPlayerControl::PlayInOrder) {
        m_ui->shuffleButn->setState(0);
        PCControlName::name(m_ui->shuffleButn, "ControlName_Shuffle");
    }
}

void QVMediaPlayerViewController::showSong(const PCMusicContent& song, bool albumOnlyWhenSet)
{
    m_ui->songImageView->setPixmap(QPixmap::fromImage(song.musicThumbnail()));
    m_ui->songNameField->setText(song.musicName());
    m_ui->songNameField->setToolTip(song.musicName());
    if (!albumOnlyWhenSet || !song.musicAlbum().isEmpty()) {
        m_ui->songDescField->setText(song.musicAlbum());
        m_ui->songDescField->setToolTip(song.musicAlbum());
    }
}

void QVMediaPlayerViewController::showPlayButton(bool showPlay)
{
    m_ui->playButn->setVisible(showPlay);
    m_ui->pauseButn->setVisible(!showPlay);
}

void QVMediaPlayerViewController::playingMusicChanged(const PCMusicContentPtr& song)
{
    view();
    if (!song)
        return;
    const PCMediaFilePtr record = musicRecordOf(song->musicUUID());
    const PCMusicContentPtr shown = record ? PCMusicContent::initWithMediaFile(*record) : song;
    showSong(*shown, !record);
    m_ui->songProgress->setDoubleValue(0.0);
    m_ui->songDurationField->setText(songDurationText(shown->musicDuration()));
    m_ui->musicPlayingView->show();
    showPlayButton(false);
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_MUSICPLAYING), shown));
}

void QVMediaPlayerViewController::playingMusicProgressChanged(const QVariantMap& times)
{
    view();
    const double elapsed = times.value(QStringLiteral("CurrentTime")).toDouble();
    const double total = times.value(QStringLiteral("TotalTime")).toDouble();
    // A track still opening knows no duration yet.
    m_ui->songProgress->setDoubleValue(total > 0 ? elapsed / total : 0.0);
    m_ui->songProgress->update();
    m_ui->songTimeField->setText(elapsedTimeText(elapsed, total));
    m_ui->songDurationField->setText(remainingTimeText(elapsed, total));
}

void QVMediaPlayerViewController::playingMusicFinished()
{
    view();
    m_ui->songProgress->setDoubleValue(0.0);
    showPlayButton(true);
}

void QVMediaPlayerViewController::playingMusicMissed()
{
    nonMusicPlaying();
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_MUSICPLAYING), PCMusicContentPtr()));
}

void QVMediaPlayerViewController::nonMusicPlaying()
{
    view();
    m_ui->musicPlayingView->hide();
    m_ui->songImageView->clear();
    for (QLabel* field : {m_ui->songNameField, m_ui->songDescField, m_ui->songTimeField, m_ui->songDurationField}) {
        field->setText(QString());
        field->setToolTip(QString());
    }
    m_ui->songProgress->setDoubleValue(0.0);
    showPlayButton(true);
}

// --- Time texts ------------------------------------------------------------------------

QString QVMediaPlayerViewController::songDurationText(qint64 milliseconds)
{
    // Rounded to whole seconds before it is split, so that 3,599,600 ms
    // reads one hour rather than 59 minutes and 60 seconds.
    const long seconds = long(std::llround(double(std::max<qint64>(milliseconds, 0)) / 1000.0));
    if (seconds < 3600)
        return QString::asprintf("- %ld:%02ld", seconds / 60, seconds % 60);
    return QString::asprintf("- %ld:%02ld:%02ld", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

namespace {

QString clockText(double seconds, bool withHours, const char* prefix)
{
    const long whole = long(std::max(seconds, 0.0));
    const long hours = whole / 3600;
    const long minutes = (whole - hours * 3600) / 60;
    const long rest = whole - hours * 3600 - minutes * 60;
    if (withHours)
        return QString::asprintf("%s%ld:%02ld:%02ld", prefix, hours, minutes, rest);
    return QString::asprintf("%s%ld:%02ld", prefix, minutes + hours * 60, rest);
}

bool hourForm(double total)
{
    return long(total / 3600.0) >= 1;
}

} // namespace

QString QVMediaPlayerViewController::elapsedTimeText(double elapsed, double total)
{
    return clockText(elapsed, hourForm(total), "");
}

QString QVMediaPlayerViewController::remainingTimeText(double elapsed, double total)
{
    const double remaining = total - elapsed;
    return clockText(remaining == 0.0 ? total : remaining, hourForm(total), "- ");
}

// --- Controls --------------------------------------------------------------------------

void QVMediaPlayerViewController::previous()
{
    m_background->addOperation([] { PCMusicPlayerControl::sharedPCMusicPlayerControl()->playPervious(); });
}

void QVMediaPlayerViewController::next()
{
    m_background->addOperation([] { PCMusicPlayerControl::sharedPCMusicPlayerControl()->playNext(); });
}

void QVMediaPlayerViewController::play()
{
    view();
    const auto engine = PCMusicPlayerControl::sharedPCMusicPlayerControl();
    if (!engine->playlist().isEmpty()) {
        engine->play();
        showPlayButton(false);
        return;
    }
    m_background->addOperation([this] { playFromCentrePage(); });
}

void QVMediaPlayerViewController::playFromCentrePage()
{
    std::shared_ptr<OBLViewController> centre;
    OBLMainThread::sync([&] { centre = QVPageShell::shared()->mediaSplitViewController()->centerVC(); });
    if (const auto music = std::dynamic_pointer_cast<QVMusicViewController>(centre)) {
        const int type = music->currentGroupType();
        if (type == QVMusicViewController::GroupSongs) {
            PCMusicContentList shown;
            OBLMainThread::sync([&] {
                const auto songs = music->songViewController();
                if (songs && songs->songCVDataSource())
                    shown = songs->songCVDataSource()->musicContents().value_or(PCMusicContentList());
            });
            playMediaWithOrder(QString(), shown);
        } else if (type >= 0 && type <= 4) {
            playMedias();
        }
        return;
    }
    if (std::dynamic_pointer_cast<QVMusicDetailViewController>(centre)) {
        playMedia(QString(), true);
        return;
    }
    // The phone music page plays through the phone-media player, which
    // installs its own list; anything else has nothing to play.
    if (!PCMusicPlayerControl::sharedPCMusicPlayerControl()->playingMusic())
        m_hops.later([this] { playingMusicMissed(); });
}

void QVMediaPlayerViewController::pause()
{
    view();
    PCMusicPlayerControl::sharedPCMusicPlayerControl()->play();
    showPlayButton(true);
}

void QVMediaPlayerViewController::mute()
{
    view();
    const auto engine = PCMusicPlayerControl::sharedPCMusicPlayerControl();
    if (PCSettings::isAudioMute()) {
        engine->setMute(false);
        PCSettings::setAudioMute(false);
        m_ui->volumeSlider->setDoubleValue(engine->volume());
        m_ui->muteButn->setMute(false);
    } else {
        engine->setMute(true);
        PCSettings::setAudioMute(true);
        m_ui->volumeSlider->setDoubleValue(0.0);
        m_ui->muteButn->setMute(true);
    }
}

void QVMediaPlayerViewController::volume()
{
    view();
    const auto engine = PCMusicPlayerControl::sharedPCMusicPlayerControl();
    if (engine->mute()) {
        engine->setMute(false);
        m_ui->muteButn->setMute(false);
        PCSettings::setAudioMute(false);
    }
    const double value = m_ui->volumeSlider->doubleValue();
    engine->setVolume(value);
    PCSettings::setAudioVolume(float(value));
    m_ui->muteButn->setVolume(value);
}

void QVMediaPlayerViewController::shuffle()
{
    view();
    const auto engine = PCMusicPlayerControl::sharedPCMusicPlayerControl();
    // The box shows the state it is toggled to; the engine and the store follow.
    const bool on = m_ui->shuffleButn->state() == 0;
    m_ui->shuffleButn->setState(on ? 1 : 0);
    engine->setPlayMode(on ? PCMusicPlayerControl::PlayShuffle : PCMusicPlayerControl::PlayInOrder);
    PCSettings::setShuffle(on);
    updatePlayLoopMode();
}

void QVMediaPlayerViewController::repeat()
{
    const auto engine = PCMusicPlayerControl::sharedPCMusicPlayerControl();
    const int loop = engine->loopMode();
    if (loop >= 0 && loop <= 2)
        engine->setLoopMode((loop + 1) % 3);
    updatePlayLoopMode();
}

void QVMediaPlayerViewController::seek()
{
    view();
    PCMusicPlayerControl::sharedPCMusicPlayerControl()->seek(m_ui->songProgress->doubleValue());
}

// --- Stopping --------------------------------------------------------------------------

void QVMediaPlayerViewController::stopMusicPlaying(bool phoneOnly)
{
    ++m_stops;
    const auto engine = PCMusicPlayerControl::sharedPCMusicPlayerControl();
    if (!engine->isPlaying())
        return;
    if (phoneOnly) {
        if (!engine->inDevice())
            return;
        engine->pause();
        nonMusicPlaying();
        return;
    }
    engine->pause();
    if (engine->inDevice()) {
        nonMusicPlaying();
    } else {
        view();
        showPlayButton(true);
    }
}

// --- Play requests ---------------------------------------------------------------------

void QVMediaPlayerViewController::playMusic(const QVariantMap& request)
{
    if (request.isEmpty())
        return;
    const auto engine = PCMusicPlayerControl::sharedPCMusicPlayerControl();
    engine->setInDevice(request.value(QStringLiteral("Device")).toString() == QLatin1String("1"));
    engine->setPlaylist(request.value(QStringLiteral("MusicPlaylist")).value<PCMediaOperation::PlayList>());
    if (!engine->play(request.value(QStringLiteral("MusicIndex")).toInt()))
        engine->playNext();
}

void QVMediaPlayerViewController::setMusicDetailSongsProvider(SongsProvider provider)
{
    const QMutexLocker lock(&g_providerLock);
    g_detailSongs = std::move(provider);
}

PCMusicContentList QVMediaPlayerViewController::allMediasInMusicDetail()
{
    // The detail page knows its group; it hands out the songs of its type's
    // query.
    const QMutexLocker lock(&g_providerLock);
    return g_detailSongs ? g_detailSongs() : PCMusicContentList();
}

PCMusicContentList QVMediaPlayerViewController::candidatesByDetail(bool inMusicDetailVC)
{
    return inMusicDetailVC ? allMediasInMusicDetail() : querySongs();
}

namespace {

// The selection's songs and its count, read consistently; ordered when asked.
QVariantList selectedSongs(bool ordered)
{
    QVariantList selection;
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->doAction([&](QVMediaSelectionCenter& c) {
        if (ordered && c.getSelectionCount() > 1)
            c.orderSelectedMediaAry();
        selection = c.getSelection();
    });
    return selection;
}

int positionOf(const PCMusicContentList& songs, const QString& id)
{
    if (id.isEmpty())
        return -1;
    const auto found = std::find_if(songs.begin(), songs.end(),
                                    [&](const PCMusicContentPtr& s) { return s && s->musicUUID() == id; });
    return found == songs.end() ? -1 : int(found - songs.begin());
}

} // namespace

void QVMediaPlayerViewController::playMediaWithOrder(const QString& songID, const PCMusicContentList& allSongs)
{
    const QVariantList selection = selectedSongs(false);
    if (selection.size() > 1) {
        // Exactly the selected songs, in the selection's order; each taken
        // from the list when it is there (it carries every field).
        PCMusicContentList chosen;
        for (const QVariant& item : selection) {
            const QVariantMap info = item.toMap();
            const int at = positionOf(allSongs, info.value(QStringLiteral("PC_Media_ID")).toString());
            chosen.append(at >= 0 ? allSongs.at(at) : PCMusicContent::initWithDic(info));
        }
        checkMusic(chosen, 0);
        return;
    }
    int start = 0;
    if (selection.size() == 1) {
        start = positionOf(allSongs, songID);
        if (start < 0)
            start = positionOf(allSongs, selection.first().toMap().value(QStringLiteral("PC_Media_ID")).toString());
        start = std::max(start, 0);
    }
    checkMusic(allSongs, start);
}

void QVMediaPlayerViewController::playMedia(const QString& songID, bool inMusicDetailVC)
{
    const PCMusicContentList candidates = candidatesByDetail(inMusicDetailVC);
    // Several selected songs are put in their order before they are played.
    selectedSongs(true);
    playMediaWithOrder(songID, candidates);
}

void QVMediaPlayerViewController::playMedias()
{
    QVariantList groups;
    const auto page = QVMusicViewController::centreMusicPage();
    OBLMainThread::sync([&] {
        DCCollectionView* grid = page && page->collectionVC() ? page->collectionVC()->collectionView() : nullptr;
        if (!grid)
            return;
        const QVariantList shown = grid->contentArray();
        QList<int> picked = grid->selectionIndexes();
        std::sort(picked.begin(), picked.end());
        if (picked.isEmpty()) {
            for (int i = 0; i < shown.size(); ++i)
                picked.append(i);
        }
        for (const int index : std::as_const(picked)) {
            const auto group = shown.value(index).value<QVMusicGroupContentPtr>();
            if (!group)
                continue;
            groups.append(QVariantMap{{QStringLiteral("PC_Group_Name"), group->uuid()},
                                      {QStringLiteral("PC_Group_ID"), group->uuid()},
                                      {QStringLiteral("PC_Group_Type"), group->groupType()}});
        }
    });
    if (groups.isEmpty()) {
        m_hops.later([this] { playingMusicMissed(); });
        return;
    }
    PCMediaOperation::sharedPCMediaOperation()->playMusicGroup(groups, true);
}

void QVMediaPlayerViewController::checkMusic(PCMusicContentList songs, int index)
{
    if (songs.isEmpty()) {
        m_hops.onMainThread([this] { playingMusicMissed(); });
        return;
    }
    const int chosen = QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelectionCount() == 1 ? index : 0;
    const PCMusicContentPtr song = songs.value(chosen);
    if (song && !song->musicUUID().isEmpty() && !QFileInfo::exists(song->musicPath())) {
        const int answer = QVMessageBox::sharedQVMessageBox()->messageBox(
            barText("INVALID_PATH_TITLE"), QVMessageBox::StyleOK | QVMessageBox::StyleCancel,
            barText("IDS_Unexist_File"), QStringLiteral("IDS_Unexist_File"));
        if (answer == 1) {
            if (const PCMediaFilePtr record = musicRecordOf(song->musicUUID())) {
                const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
                store->deleteMediaFile(store->contextForCurrentThread(), record, true);
                OBLError error;
                // The song leaves the list either way; the request goes on.
                if (!store->save(store->contextForCurrentThread(), &error))
                    PCLogControl::outputLog("CoreData save error. %s", qPrintable(error.localizedDescription()));
                PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(0);
                songs.removeAt(chosen);
            }
        }
    }
    int start = index;
    if (start < 0 || start >= songs.size() || songs.at(start)->musicUUID().isEmpty())
        start = 0;
    PCMediaOperation::sharedPCMediaOperation()->playMusic(songs, start, true);
}

// --- Library song lists --------------------------------------------------------------

PCMusicContentList QVMediaPlayerViewController::querySongs()
{
    PCMusicContentList songs = fetchSongs(VLPredicate::equal(QStringLiteral("mediaClass"), kMusicTrackClass));
    std::stable_sort(songs.begin(), songs.end(), [](const PCMusicContentPtr& a, const PCMusicContentPtr& b) {
        return caseInsensitiveLess(a->musicName(), b->musicName());
    });
    return songs;
}

PCMusicContentList QVMediaPlayerViewController::queryAlbum(const QString& album)
{
    PCMusicContentList songs = fetchSongs(VLPredicate::equal(QStringLiteral("mediaClass"), kMusicTrackClass) &&
                                          VLPredicate::equal(QStringLiteral("mediaAlbum"), album));
    sortByTrack(songs);
    return songs;
}

PCMusicContentList QVMediaPlayerViewController::queryArtist(const QString& artist)
{
    return songsByAlbum(QStringLiteral("mediaArtist"), artist);
}

PCMusicContentList QVMediaPlayerViewController::queryGenre(const QString& genre)
{
    return songsByAlbum(QStringLiteral("mediaGenre"), genre);
}

PCMusicContentList QVMediaPlayerViewController::queryPlaylist(const QString& playlistID)
{
    PCMusicContentList songs;
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    for (const QString& id : PCPlaylistCollection::sharedPCPlaylistCollection()->fetchMusicsFromPlaylistCollection(playlistID)) {
        if (const PCMediaFilePtr record = collection->getMediaFromCollection(id, 0)) {
            auto song = PCMusicContent::initWithMediaFile_2(*record);
            song->generateMusicKeyword(PCMusicContent::SortSongLength);
            songs.append(song);
        }
    }
    return songs;
}
