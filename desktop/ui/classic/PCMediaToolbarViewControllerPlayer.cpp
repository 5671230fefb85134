// The toolbar's player half: it forwards every request to the one music
// player and repaints itself from the player's notifications.
#include "PCMediaToolbarViewController.h"

#include "HubrixNotifications.h"
#include "NSImage_Utility.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCControlName.h"
#include "PCCoreDataMgr.h"
#include "PCHoverButton.h"
#include "PCMediaCollection.h"
#include "PCMediaFile.h"
#include "PCMediaOperation.h"
#include "PCMusicContent.h"
#include "PCMusicPlayerControl.h"
#include "PCSettings.h"
#include "PCUpdateMedia.h"
#include "QVMediaPlayerViewController.h"
#include "VLPredicate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int sliderSteps = 1000;

QString playerText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

void setupButton(PCHoverButton* button, const char* normal, const char* hover, const char* down)
{
    button->setNormalImage(imageNamed_2(QString::fromLatin1(normal)));
    button->setHoverImage(imageNamed_2(QString::fromLatin1(hover)));
    button->setDownImage(imageNamed_2(QString::fromLatin1(down)));
    button->setDisableImage(QImage());
    button->setImage(button->normalImage());
}

std::shared_ptr<PCMediaFile> songRecord(const QString& mediaID)
{
    if (mediaID.isEmpty())
        return nullptr;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto found = store->fetchMediaFiles(store->contextForCurrentThread(),
                                              VLPredicate::equal(QStringLiteral("mediaID"), mediaID), {}, 1);
    return found.isEmpty() ? nullptr : found.first();
}

std::shared_ptr<PCMusicContent> currentSong(const PCMusicPlayerControl& player)
{
    const auto list = player.playlist();
    const int index = player.playIndex();
    return index >= 0 && index < list.size() ? list.at(index) : nullptr;
}

} // namespace

std::unique_ptr<QWidget> PCMediaToolbarViewController::loadMusicView(QWidget* parent)
{
    auto area = std::make_unique<QWidget>(parent);
    auto* row = new QHBoxLayout(area.get());
    row->setContentsMargins(4, 0, 4, 0);
    auto hoverButton = [&](const char* name) {
        auto* button = new PCHoverButton(area.get());
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedSize(32, 32);
        row->addWidget(button);
        return button;
    };
    m_perviousButn = hoverButton("perviousButn");
    m_playButn = hoverButton("playButn");
    m_pauseButn = hoverButton("pauseButn");
    m_nextButn = hoverButton("nextButn");
    setupButton(m_perviousButn, "icon_player_back_normal", "icon_player_back_hover", "icon_player_back_down");
    setupButton(m_nextButn, "icon_player_forward_normal", "icon_player_forward_hover", "icon_player_forward_down");
    setupButton(m_pauseButn, "icon_player_pause_normal", "icon_player_pause_hover", "icon_player_pause_down");
    setupButton(m_playButn, "icon_player_play_normal", "icon_player_play_hover", "icon_player_play_down");
    m_pauseButn->hide();
    PCControlName::name(m_perviousButn, "ControlName_Previous");
    PCControlName::name(m_playButn, "ControlName_Play");
    PCControlName::name(m_pauseButn, "ControlName_Pause");
    PCControlName::name(m_nextButn, "ControlName_Next");
    connect(m_perviousButn, &QAbstractButton::clicked, this, [this] { previous(); });
    connect(m_nextButn, &QAbstractButton::clicked, this, [this] { next(); });
    connect(m_playButn, &QAbstractButton::clicked, this, [this] { play(); });
    connect(m_pauseButn, &QAbstractButton::clicked, this, [this] { pause(); });

    m_songAlbumView = new QLabel(area.get());
    m_songAlbumView->setObjectName(QStringLiteral("songAlbumView"));
    m_songAlbumView->setFixedSize(40, 40);
    m_songAlbumView->setScaledContents(true);
    row->addWidget(m_songAlbumView);

    auto* middle = new QVBoxLayout;
    middle->setSpacing(0);
    auto label = [&](const char* name, const QColor& colour) {
        auto* field = new QLabel(area.get());
        field->setObjectName(QString::fromLatin1(name));
        QPalette palette = field->palette();
        palette.setColor(QPalette::WindowText, colour);
        field->setPalette(palette);
        return field;
    };
    const QColor grey = QColor::fromRgbF(0.6588f, 0.6588f, 0.6588f);
    m_songNameField = label("songNameField", Qt::black);
    m_songDescField = label("songDescField", grey);
    m_songSeekDurationField = label("songSeekDurationField", grey);
    m_songTotalDurationField = label("songTotalDurationField", grey);
    middle->addWidget(m_songNameField);
    middle->addWidget(m_songDescField);
    auto* progressRow = new QHBoxLayout;
    m_songProgress = new QSlider(Qt::Horizontal, area.get());
    m_songProgress->setObjectName(QStringLiteral("songProgress"));
    m_songProgress->setRange(0, sliderSteps);
    m_songProgress->setValue(0);
    m_songProgress->setMinimumWidth(120);
    PCControlName::name(m_songProgress, "ControlName_Seek");
    connect(m_songProgress, &QSlider::sliderMoved, this,
            [this](int value) { seek(double(value) / sliderSteps); });
    progressRow->addWidget(m_songSeekDurationField);
    progressRow->addWidget(m_songProgress, 1);
    progressRow->addWidget(m_songTotalDurationField);
    middle->addLayout(progressRow);
    row->addLayout(middle, 1);

    m_muteButn = new QToolButton(area.get());
    m_muteButn->setObjectName(QStringLiteral("muteButn"));
    m_muteButn->setCheckable(true);
    {
        // The loudspeaker while the sound plays, the silenced one while muted.
        QIcon looks;
        looks.addPixmap(QPixmap::fromImage(imageNamed_2(QStringLiteral("icon_player_volume_4"))), QIcon::Normal, QIcon::Off);
        looks.addPixmap(QPixmap::fromImage(imageNamed_2(QStringLiteral("icon_player_volume_1"))), QIcon::Normal, QIcon::On);
        m_muteButn->setIcon(looks);
    }
    connect(m_muteButn, &QToolButton::clicked, this, [this] { mute(); });
    PCControlName::name(m_muteButn, "ControlName_Mute");
    row->addWidget(m_muteButn);
    m_volumeSlider = new QSlider(Qt::Horizontal, area.get());
    m_volumeSlider->setObjectName(QStringLiteral("volumeSlider"));
    m_volumeSlider->setRange(0, sliderSteps);
    m_volumeSlider->setFixedWidth(70);
    PCControlName::name(m_volumeSlider, "ControlName_Volume");
    connect(m_volumeSlider, &QSlider::sliderMoved, this, [this](int value) { volume(double(value) / sliderSteps); });
    row->addWidget(m_volumeSlider);
    m_shuffleButn = new QToolButton(area.get());
    m_shuffleButn->setObjectName(QStringLiteral("shuffleButn"));
    m_shuffleButn->setCheckable(true);
    PCControlName::name(m_shuffleButn, "ControlName_Shuffle");
    m_shuffleButn->setIcon(QIcon(QPixmap::fromImage(imageNamed_2(QStringLiteral("icon_shuffle_off")))));
    connect(m_shuffleButn, &QToolButton::clicked, this, [this](bool checked) { shuffle(checked ? 1 : 0); });
    row->addWidget(m_shuffleButn);
    m_repeatButn = new PCHoverButton(area.get());
    m_repeatButn->setObjectName(QStringLiteral("repeatButn"));
    m_repeatButn->setFixedSize(24, 24);
    PCControlName::name(m_repeatButn, "ControlName_Repeat");
    connect(m_repeatButn, &QAbstractButton::clicked, this, [this] { repeat(); });
    row->addWidget(m_repeatButn);

    // The stored volume and mute; a volume never stored is the system's.
    const auto engine = player();
    float stored = PCSettings::audioVolume();
    if (stored < 0)
        stored = PCMusicPlayerControl::systemVolume();
    m_volumeSlider->setValue(int(stored * sliderSteps + 0.5f));
    engine->setVolume(stored);
    const bool muted = PCSettings::isAudioMute();
    m_muteButn->setChecked(muted);
    engine->setMute(muted);

    const bool shuffled = PCSettings::isShuffle();
    m_shuffleButn->setChecked(shuffled);
    if (shuffled)
        engine->setPlayMode(PCMusicPlayerControl::PlayShuffle);
    updatePlayLoopMode();
    return area;
}

std::shared_ptr<PCMusicPlayerControl> PCMediaToolbarViewController::player() const
{
    return m_representedObject ? m_representedObject : PCMusicPlayerControl::sharedPCMusicPlayerControl();
}

QString PCMediaToolbarViewController::durationText(qint64 milliseconds)
{
    // Whole seconds first: split before rounding, 119,600 ms would read
    // "- 1:60".
    return QVMediaPlayerViewController::songDurationText(milliseconds);
}

void PCMediaToolbarViewController::showPlayButton(bool showPlay)
{
    m_playButn->setVisible(showPlay);
    m_pauseButn->setVisible(!showPlay);
}

void PCMediaToolbarViewController::playMusic(const QVariantMap& request)
{
    const auto engine = player();
    m_isAddToRecent = request.value(QStringLiteral("MusicRecent")).toBool();
    engine->setPlaylist(request.value(QStringLiteral("MusicPlaylist")).value<PCMediaOperation::PlayList>());
    if (!engine->play(request.value(QStringLiteral("MusicIndex")).toInt()))
        engine->playNext();
}

void PCMediaToolbarViewController::clearMusic()
{
    player()->clearPlaylist();
}

void PCMediaToolbarViewController::showSong(const PCMusicContent& song)
{
    m_songAlbumView->setPixmap(QPixmap::fromImage(song.musicThumbnail()));
    m_songAlbumView->show();
    m_songNameField->setText(song.musicName());
    m_songNameField->setToolTip(song.musicName());
    m_songNameField->show();
    m_songDescField->setText(song.musicAlbum());
    m_songDescField->show();
    m_songTotalDurationField->setText(durationText(song.musicDuration()));
    m_songTotalDurationField->show();
}

void PCMediaToolbarViewController::playingMusicChanged(const std::shared_ptr<PCMusicContent>& song)
{
    view();
    if (!song)
        return;
    const auto record = songRecord(song->musicUUID());
    if (!record)
        return;
    const auto shown = PCMusicContent::initWithMediaFile(*record);
    showSong(*shown);
    m_songSeekDurationField->show();
    m_songProgress->show();
    showPlayButton(false);
    const auto center = OBLNotificationCenter::defaultCenter();
    center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_MUSICPLAYING), shown));
    if (m_isAddToRecent)
        center->post(OBLNotification(QString::fromLatin1(PC_NOTIFICATION_PLAYMUSICGROUP)));
}

void PCMediaToolbarViewController::playingMusicProgressChanged(const QVariantMap& times)
{
    view();
    const double current = times.value(QStringLiteral("CurrentTime")).toDouble();
    const double total = times.value(QStringLiteral("TotalTime")).toDouble();
    m_songProgress->setValue(total > 0 ? int(current / total * sliderSteps) : 0);
    m_songSeekDurationField->setText(QVMediaPlayerViewController::elapsedTimeText(current, total));
    m_songTotalDurationField->setText(QVMediaPlayerViewController::remainingTimeText(current, total));
}

void PCMediaToolbarViewController::playingMusicFinished()
{
    view();
    m_songSeekDurationField->setText(m_songSeekDurationField->text().size() < 6 ? QStringLiteral("0:00")
                                                                                : QStringLiteral("0:00:00"));
    m_songProgress->setValue(0);
    showPlayButton(true);
}

void PCMediaToolbarViewController::playingMusicMissed()
{
    nonMusicPlaying();
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_MUSICPLAYING), std::shared_ptr<PCMusicContent>()));
}

void PCMediaToolbarViewController::nonMusicPlaying()
{
    view();
    m_songAlbumView->clear();
    m_songAlbumView->hide();
    m_songNameField->clear();
    m_songNameField->setToolTip(QString());
    m_songNameField->hide();
    m_songDescField->clear();
    m_songDescField->show();
    m_songTotalDurationField->clear();
    m_songTotalDurationField->hide();
    m_songSeekDurationField->hide();
    m_songProgress->hide();
    showPlayButton(true);
}

void PCMediaToolbarViewController::musicTitleChanged(const QVariantList& renamed)
{
    view();
    const auto song = currentSong(*player());
    if (!song)
        return;
    for (const QVariant& item : renamed) {
        if (item.toMap().value(QStringLiteral("PC_Media_ID")).toString() != song->musicUUID())
            continue;
        if (const auto record = songRecord(song->musicUUID())) {
            const QString name = record->mediaName().value_or(QString());
            m_songNameField->setText(name);
            m_songNameField->setToolTip(name);
        }
    }
}

void PCMediaToolbarViewController::musicAlbumChanged(const QString& albumName)
{
    view();
    const auto song = currentSong(*player());
    if (!song || albumName.isNull())
        return;
    const auto record = songRecord(song->musicUUID());
    if (record && record->mediaAlbum().value_or(QString()) == albumName)
        m_songDescField->setText(albumName);
}

void PCMediaToolbarViewController::updateMedia(const QVariantList&, const QVariantList&, const QVariantList& updated)
{
    view();
    QStringList updatedMusic;
    for (const QVariant& value : updated) {
        const auto change = value.value<PCUpdateMediaPtr>();
        if (change && change->mediaType() == 0)
            updatedMusic.append(change->mediaID());
    }
    if (updatedMusic.isEmpty())
        return;
    const auto song = currentSong(*player());
    if (!song || !updatedMusic.contains(song->musicUUID()))
        return;
    const auto file = PCMediaCollection::sharedPCMediaCollection()->getMediaFromCollection(song->musicUUID(), 0);
    if (!file)
        return;
    showSong(*PCMusicContent::initWithMediaFile(*file));
}

void PCMediaToolbarViewController::previous()
{
    player()->playPervious();
}

void PCMediaToolbarViewController::next()
{
    player()->playNext();
}

void PCMediaToolbarViewController::play()
{
    view();
    const auto engine = player();
    if (engine->playlist().isEmpty()) {
        // The window plays the songs of the page shown.
        OBLNotificationCenter::defaultCenter()->post(OBLNotification(QString::fromLatin1(PC_NOTIFICATIONPLAYMUSICS)));
        return;
    }
    engine->play();
    showPlayButton(false);
}

void PCMediaToolbarViewController::pause()
{
    view();
    player()->pause();
    showPlayButton(true);
}

void PCMediaToolbarViewController::mute()
{
    view();
    const auto engine = player();
    const bool muted = PCSettings::isAudioMute();
    engine->setMute(!muted);
    PCSettings::setAudioMute(!muted);
    m_volumeSlider->setValue(muted ? int(engine->volume() * sliderSteps + 0.5) : 0);
    m_muteButn->setChecked(!muted);
}

void PCMediaToolbarViewController::volume(double value)
{
    view();
    const auto engine = player();
    if (engine->mute()) {
        engine->setMute(false);
        m_muteButn->setChecked(false);
        PCSettings::setAudioMute(false);
    }
    engine->setVolume(value);
    PCSettings::setAudioVolume(float(value));
}

void PCMediaToolbarViewController::repeat()
{
    const auto engine = player();
    const int loop = engine->loopMode();
    if (loop >= 0 && loop <= 2)
        engine->setLoopMode((loop + 1) % 3);
    updatePlayLoopMode();
}

void PCMediaToolbarViewController::shuffle(int state)
{
    const auto engine = player();
    engine->setPlayMode(state == 1 ? PCMusicPlayerControl::PlayShuffle : PCMusicPlayerControl::PlayInOrder);
    PCSettings::setShuffle(state == 1);
    updatePlayLoopMode();
}

void PCMediaToolbarViewController::updatePlayLoopMode()
{
    if (!m_repeatButn)
        return;
    const auto engine = player();
    static constexpr struct {
        const char* image;
        const char* tip;
    } looks[] = {{"icon_player_repeat_off", nullptr},
                 {"icon_player_repeat_on", "Tips_For_Repeatall"},
                 {"icon_player_repeat_on_one", "Tips_For_Repeatone"}};
    const int loop = engine->loopMode();
    if (loop >= 0 && loop <= 2) {
        const QImage image = imageNamed_2(QString::fromLatin1(looks[loop].image));
        m_repeatButn->setNormalImage(image);
        m_repeatButn->setImage(image);
        // Off, the button still says what it does.
        if (looks[loop].tip)
            m_repeatButn->setToolTip(playerText(looks[loop].tip));
        else
            PCControlName::name(m_repeatButn, "ControlName_Repeat");
    }
    const int mode = engine->playMode();
    if (mode == PCMusicPlayerControl::PlayShuffle) {
        m_shuffleButn->setChecked(true);
        m_shuffleButn->setIcon(QIcon(QPixmap::fromImage(imageNamed_2(QStringLiteral("icon_shuffle_on")))));
        m_shuffleButn->setToolTip(playerText("Tips_For_Shuffleall"));
        m_shuffleButn->setAccessibleName(m_shuffleButn->toolTip());
    } else if (mode == PCMusicPlayerControl::PlayInOrder) {
        m_shuffleButn->setChecked(false);
        m_shuffleButn->setIcon(QIcon(QPixmap::fromImage(imageNamed_2(QStringLiteral("icon_shuffle_off")))));
        PCControlName::name(m_shuffleButn, "ControlName_Shuffle");
    }
}

void PCMediaToolbarViewController::seek(double fraction)
{
    player()->seek(fraction);
}
