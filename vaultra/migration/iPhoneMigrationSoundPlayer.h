#pragma once
// Plays the sound that closes a migration. The sound files the desktop
// names belong to another platform, so the default player plays nothing
// (and reports that nothing loaded); an application or a test puts in a
// player of its own.
#include <QString>

#include <memory>

class iPhoneMigrationSoundPlayer
{
public:
    static std::shared_ptr<iPhoneMigrationSoundPlayer> sharediPhoneMigrationSoundPlayer();
    // Tests and the application put their player in; null restores the silent one.
    static void replace(std::shared_ptr<iPhoneMigrationSoundPlayer> player);

    virtual ~iPhoneMigrationSoundPlayer();
    // Starts the sound file; false when it does not load.
    virtual bool play(const QString& soundFile);
};
