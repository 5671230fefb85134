#pragma once
// Discs as images: full tables of contents built from track starts, and raw
// sector files whose bytes tell their sector and offset apart.
#include "PCCDImageBackend.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>

namespace cdimage {

struct Session
{
    uint8_t number = 1;
    QList<uint32_t> trackStarts; // LBAs
    uint32_t leadOut = 0;
    uint8_t firstTrack = 1;
    uint8_t control = 0; // of every track: 0 two audio channels, 4 data
};

inline void appendEntry(QByteArray& toc, uint8_t session, uint8_t control, uint8_t point, uint32_t lba)
{
    const uint32_t time = lba + 150;
    const char entry[11] = {char(session), char(0x10 | control), 0, char(point), 0, 0, 0, 0,
                            char(time / 4500), char(time / 75 % 60), char(time % 75)};
    toc.append(entry, 11);
}

// The A0 entry's minutes byte holds a track number, not a time.
inline void appendTrackPoint(QByteArray& toc, uint8_t session, uint8_t point, uint8_t track)
{
    const char entry[11] = {char(session), 0x10, 0, char(point), 0, 0, 0, 0, char(track), 0, 0};
    toc.append(entry, 11);
}

inline QByteArray tocOf(const QList<Session>& sessions)
{
    QByteArray entries;
    for (const Session& session : sessions) {
        const uint8_t last = uint8_t(session.firstTrack + session.trackStarts.size() - 1);
        appendTrackPoint(entries, session.number, 0xA0, session.firstTrack);
        appendTrackPoint(entries, session.number, 0xA1, last);
        appendEntry(entries, session.number, 0, 0xA2, session.leadOut);
        for (int i = 0; i < session.trackStarts.size(); ++i)
            appendEntry(entries, session.number, session.control, uint8_t(session.firstTrack + i),
                        session.trackStarts.at(i));
    }
    QByteArray toc;
    const int length = int(entries.size()) + 2;
    toc.append(char(length >> 8)).append(char(length & 0xFF));
    toc.append(char(sessions.first().number)).append(char(sessions.last().number));
    return toc + entries;
}

inline uint8_t sampleByte(uint64_t offset)
{
    return uint8_t((offset * 7 + offset / 2352) & 0xFF);
}

// `sectors` raw sectors from LBA 0.
inline void writeSectors(const QString& path, uint32_t sectors)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray sector(2352, 0);
    for (uint32_t s = 0; s < sectors; ++s) {
        for (int i = 0; i < 2352; ++i)
            sector[i] = char(sampleByte(uint64_t(s) * 2352 + uint64_t(i)));
        file.write(sector);
    }
}

// A program's standard output; fails the test on a non-zero exit.
inline QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A guard for a hung program only.
    EXPECT_TRUE(process.waitForFinished(180000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

} // namespace cdimage
