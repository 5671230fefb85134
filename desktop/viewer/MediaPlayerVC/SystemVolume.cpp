#include "SystemVolume.h"

#include "OBLSingleton.h"

#include <QFile>

#include <alsa/asoundlib.h>

#include <cctype>
#include <cmath>

namespace {

// ALSA's simple mixer on the "Master" control of a card, opened afresh for
// each call: the card may come and go between two of them.
class AlsaMixer
{
public:
    explicit AlsaMixer(int card)
    {
        if (snd_mixer_open(&m_mixer, 0) < 0) {
            m_mixer = nullptr;
            return;
        }
        const QByteArray name = "hw:" + QByteArray::number(card);
        if (snd_mixer_attach(m_mixer, name.constData()) < 0 || snd_mixer_selem_register(m_mixer, nullptr, nullptr) < 0 ||
            snd_mixer_load(m_mixer) < 0)
            return;
        snd_mixer_selem_id_t* id = nullptr;
        snd_mixer_selem_id_alloca(&id);
        snd_mixer_selem_id_set_index(id, 0);
        snd_mixer_selem_id_set_name(id, "Master");
        m_master = snd_mixer_find_selem(m_mixer, id);
    }
    ~AlsaMixer()
    {
        if (m_mixer)
            snd_mixer_close(m_mixer);
    }
    AlsaMixer(const AlsaMixer&) = delete;
    AlsaMixer& operator=(const AlsaMixer&) = delete;

    snd_mixer_elem_t* master() const { return m_master; }

private:
    snd_mixer_t* m_mixer = nullptr;
    snd_mixer_elem_t* m_master = nullptr;
};

// The kernel's list of sound cards: a line per card, starting with its
// number.
bool hasSoundCard()
{
    QFile cards(QStringLiteral("/proc/asound/cards"));
    if (!cards.open(QIODevice::ReadOnly))
        return false;
    while (!cards.atEnd()) {
        const QByteArray line = cards.readLine().trimmed();
        if (!line.isEmpty() && std::isdigit(static_cast<unsigned char>(line.at(0))))
            return true;
    }
    return false;
}

// ALSA prints every failed lookup to standard error (no card at all is
// common here); the engine logs what it makes of a failure itself.
void quietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

class AlsaSystemVolume : public SystemVolume
{
public:
    AlsaSystemVolume() { snd_lib_error_set_handler(&quietAlsaErrors); }

    quint32 defaultOutputDevice() override
    {
        // Without a sound card ALSA is not asked at all: its look-up of
        // "default" then walks every card node there could be, which the
        // emulated USB of scripts/run (umockdev's preload) cannot track.
        if (!hasSoundCard())
            return 0;
        // The card behind ALSA's "default": none when the default is no
        // card (the null device, a sound server).
        snd_ctl_t* control = nullptr;
        if (snd_ctl_open(&control, "default", 0) < 0)
            return 0;
        snd_ctl_card_info_t* info = nullptr;
        snd_ctl_card_info_alloca(&info);
        const int card = snd_ctl_card_info(control, info) < 0 ? -1 : snd_ctl_card_info_get_card(info);
        snd_ctl_close(control);
        return card < 0 ? 0 : quint32(card) + 1;
    }

    bool hasControl(quint32 device, Control control) override
    {
        if (device == 0)
            return false;
        const AlsaMixer mixer(int(device) - 1);
        if (!mixer.master())
            return false;
        return control == Control::Volume ? snd_mixer_selem_has_playback_volume(mixer.master()) != 0
                                          : snd_mixer_selem_has_playback_switch(mixer.master()) != 0;
    }

    // ALSA's controls that exist can be written.
    bool isControlSettable(quint32 device, Control control) override { return hasControl(device, control); }

    std::optional<float> volume(quint32 device) override
    {
        if (device == 0)
            return std::nullopt;
        const AlsaMixer mixer(int(device) - 1);
        long low = 0;
        long high = 0;
        long value = 0;
        if (!mixer.master() || snd_mixer_selem_get_playback_volume_range(mixer.master(), &low, &high) < 0 ||
            high <= low || snd_mixer_selem_get_playback_volume(mixer.master(), SND_MIXER_SCHN_FRONT_LEFT, &value) < 0)
            return std::nullopt;
        return float(double(value - low) / double(high - low));
    }

    bool setVolume(quint32 device, float volume) override
    {
        if (device == 0)
            return false;
        const AlsaMixer mixer(int(device) - 1);
        long low = 0;
        long high = 0;
        if (!mixer.master() || snd_mixer_selem_get_playback_volume_range(mixer.master(), &low, &high) < 0)
            return false;
        const long value = low + std::lround(double(volume) * double(high - low));
        return snd_mixer_selem_set_playback_volume_all(mixer.master(), value) >= 0;
    }

    bool setMute(quint32 device, bool mute) override
    {
        if (device == 0)
            return false;
        const AlsaMixer mixer(int(device) - 1);
        // ALSA's switch is on while sound passes.
        return mixer.master() && snd_mixer_selem_set_playback_switch_all(mixer.master(), mute ? 0 : 1) >= 0;
    }
};

} // namespace

std::shared_ptr<SystemVolume> SystemVolume::sharedSystemVolume()
{
    return OBLSingleton<SystemVolume>::instance();
}

std::shared_ptr<SystemVolume> SystemVolume::makeSingleton()
{
    return std::make_shared<AlsaSystemVolume>();
}
