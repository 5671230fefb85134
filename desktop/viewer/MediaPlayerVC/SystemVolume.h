#pragma once
// The computer's output volume as the music engine reads and sets it: the
// default output device (0 when there is none), whether it has a volume and
// a mute control, and whether each can be set. The application's mixer is
// ALSA's simple mixer on the "Master" control of the default card; tests put
// a fake mixer in its place through OBLSingleton<SystemVolume>::replace.
#include <QtGlobal>

#include <memory>
#include <optional>

class SystemVolume
{
public:
    enum class Control { Volume, Mute };

    virtual ~SystemVolume() = default;

    static std::shared_ptr<SystemVolume> sharedSystemVolume();
    static std::shared_ptr<SystemVolume> makeSingleton();

    // The default card's number plus one, so that no device reads 0.
    virtual quint32 defaultOutputDevice() = 0;
    virtual bool hasControl(quint32 device, Control control) = 0;
    virtual bool isControlSettable(quint32 device, Control control) = 0;
    // 0 to 1; nullopt when it cannot be read.
    virtual std::optional<float> volume(quint32 device) = 0;
    virtual bool setVolume(quint32 device, float volume) = 0;
    virtual bool setMute(quint32 device, bool mute) = 0;
};
