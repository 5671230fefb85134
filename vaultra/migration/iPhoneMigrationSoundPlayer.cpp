#include "iPhoneMigrationSoundPlayer.h"

#include "OBLSingleton.h"

std::shared_ptr<iPhoneMigrationSoundPlayer> iPhoneMigrationSoundPlayer::sharediPhoneMigrationSoundPlayer()
{
    return OBLSingleton<iPhoneMigrationSoundPlayer>::instance();
}

void iPhoneMigrationSoundPlayer::replace(std::shared_ptr<iPhoneMigrationSoundPlayer> player)
{
    OBLSingleton<iPhoneMigrationSoundPlayer>::replace(std::move(player));
}

iPhoneMigrationSoundPlayer::~iPhoneMigrationSoundPlayer() = default;

bool iPhoneMigrationSoundPlayer::play(const QString&)
{
    return false;
}
