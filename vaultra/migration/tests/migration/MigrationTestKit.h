#pragma once
// What the migration tests share: a delegate that writes every notice down
// as a line ("start 2", "progress 2 50", "end 2 YES", "error"), a sound
// player that records what it was asked to play, and a phone of host
// folders.
#include "FolderDevice.h"
#include "iPhoneMigrationManagerDelegate.h"
#include "iPhoneMigrationSoundPlayer.h"

#include <QDir>
#include <QStringList>

#include <chrono>
#include <ostream>
#include <functional>
#include <mutex>
#include <thread>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

class MigrationRecorder : public iPhoneMigrationManagerDelegate
{
public:
    bool answers(Method) const override { return true; }
    void iPhoneMigrationStart(int kind) override { note(QStringLiteral("start %1").arg(kind)); }
    void iPhoneMigrationProgress(int kind, quint32 progress) override
    {
        note(QStringLiteral("progress %1 %2").arg(kind).arg(progress));
    }
    void iPhoneMigrationEnd(int kind, bool byCancel) override
    {
        note(QStringLiteral("end %1 %2").arg(kind).arg(byCancel ? "YES" : "NO"));
    }
    void iPhoneMigrationError() override { note(QStringLiteral("error")); }

    // A copy of its own: a list shared with the reporting thread would be
    // grown in place there once this side let go of it.
    QStringList events() const
    {
        const std::scoped_lock lock(m_lock);
        QStringList copy;
        copy.reserve(m_events.size());
        for (const QString& event : m_events)
            copy.append(event);
        return copy;
    }
    // The events without the progress lines.
    QStringList milestones() const
    {
        QStringList kept;
        for (const QString& event : events()) {
            if (!event.startsWith(QLatin1String("progress")))
                kept << event;
        }
        return kept;
    }
    // The percents reported for one kind, in order.
    QList<int> progressOf(int kind) const
    {
        QList<int> percents;
        const QString prefix = QStringLiteral("progress %1 ").arg(kind);
        for (const QString& event : events()) {
            if (event.startsWith(prefix))
                percents << event.mid(prefix.size()).toInt();
        }
        return percents;
    }
    // Until the whole migration has ended (bounded, so a hang fails the test).
    bool waitForEnd() const
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < limit) {
            for (const QString& event : events()) {
                if (event.startsWith(QLatin1String("end 0 ")))
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Runs on the reporting thread after each notice is written down.
    std::function<void(const QString& event)> onEvent;

private:
    void note(const QString& event)
    {
        {
            const std::scoped_lock lock(m_lock);
            m_events << event;
        }
        if (onEvent)
            onEvent(event);
    }

    mutable std::mutex m_lock;
    QStringList m_events;
};

class RecordingSoundPlayer : public iPhoneMigrationSoundPlayer
{
public:
    bool play(const QString& soundFile) override
    {
        const std::scoped_lock lock(m_lock);
        m_played << soundFile;
        return soundFile == loads;
    }
    QStringList played() const
    {
        const std::scoped_lock lock(m_lock);
        QStringList copy;
        for (const QString& file : m_played)
            copy.append(file);
        return copy;
    }
    QString loads;

private:
    mutable std::mutex m_lock;
    QStringList m_played;
};

// A phone whose internal storage (mounted at /storage/emulated/0) is a host folder.
inline std::shared_ptr<FolderDevice> migrationPhone(const QString& folder, quint64 freeSize,
                                                     const QString& androidVersion = QStringLiteral("5.1"))
{
    QDir().mkpath(folder);
    auto phone = std::make_shared<FolderDevice>(QList<FolderBackedDevice::Storage>{
        {internalStorageKey, QStringLiteral("/storage/emulated/0"), folder, freeSize * 2, freeSize}});
    phone->setIdentity(QStringLiteral("migration-phone"), QStringLiteral("Zelto Z5"), QStringLiteral("Z5"));
    phone->setDicBaseInfo({{QStringLiteral("AndroidVersion"), androidVersion}});
    return phone;
}
