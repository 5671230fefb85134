// The table of contents as a drive answers it, read into sessions and
// tracks; the disc parse and its sector arithmetic.
#include "CDImageFixture.h"
#include "PCCDDevice.h"
#include "PCCDDrive.h"
#include "PCCDTrack.h"
#include "PCCompactDisc.h"
#include "PCStopException.h"

#include "OBLTemporaryHome.h"

using cdimage::Session;

class CDDrive : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        PCCDImageBackend::install();
    }
    void TearDown() override
    {
        PCCDImageBackend::removeImage(QStringLiteral("sr0"));
        PCCDImageBackend::uninstall();
        OBLHomeTest::TearDown();
    }
    void insert(const QByteArray& toc, uint32_t sectors = 0)
    {
        PCCDImageBackend::Image image;
        image.toc = toc;
        image.sectorFile = homePath() + QStringLiteral("/disc.raw");
        if (sectors)
            cdimage::writeSectors(image.sectorFile, sectors);
        PCCDImageBackend::addImage(QStringLiteral("sr0"), image);
    }
};

TEST_F(CDDrive, shortLengthFieldsGiveSessionsWithoutTracks)
{
    for (const uint8_t length : {0, 1}) {
        QByteArray toc = cdimage::tocOf({Session{1, {0, 1000}, 2000}});
        toc[0] = 0;
        toc[1] = char(length);
        insert(toc);
        PCCDDrive drive(QStringLiteral("sr0"));
        ASSERT_TRUE(drive.readDevice());
        EXPECT_EQ(drive.countOfSessions(), 1) << int(length);
        EXPECT_EQ(drive.countOfTracks(), 0) << int(length);
    }
}

TEST_F(CDDrive, audioSessionEndsBeforeItsLeadOutNotAtTheDataSession)
{
    // 00:02:00 is LBA 0 and 01:00:00 LBA 4350.
    insert(cdimage::tocOf({Session{1, {0, 4350}, 13725}, Session{2, {20000}, 30000, 3, 4}}));
    PCCDDrive drive(QStringLiteral("sr0"));
    ASSERT_TRUE(drive.readDevice());
    ASSERT_EQ(drive.countOfSessions(), 2);
    ASSERT_EQ(drive.countOfTracks(), 3);
    EXPECT_EQ(drive.firstSectorForTrack(1), 0u);
    EXPECT_EQ(drive.firstSectorForTrack(2), 4350u);
    EXPECT_EQ(drive.lastSectorForTrack(2), 13724u);
    EXPECT_TRUE(drive.trackNumber(3)->dataTrack);
    EXPECT_EQ(drive.trackNumber(1)->channels, 2u);
    EXPECT_THROW(drive.lastSectorForTrack(9), PCException);

    PCCompactDisc disc(QStringLiteral("sr0"));
    ASSERT_TRUE(disc.parseDevice());
    ASSERT_EQ(disc.countOfTracks(), 2);
    EXPECT_EQ(disc.lastSectorForTrack(1), 13724u);
    EXPECT_EQ(disc.leadOut(), 13725u);
    // 13725 sectors and the pregap: 13875, 185 seconds.
    EXPECT_EQ(disc.length(), 185u);
    EXPECT_FALSE(disc.trackContainsData(1));
}

TEST_F(CDDrive, trackLengthTexts)
{
    const struct { uint32_t sectors; const char* text; } rows[] = {{4500, "1:00"}, {4499, "0:59"}, {75, "0:01"}};
    for (const auto& row : rows) {
        PCCDTrack track;
        track.setFirstSector(100);
        track.setLastSector(100 + row.sectors - 1);
        EXPECT_EQ(track.length(), QLatin1String(row.text)) << row.sectors;
    }
}

TEST_F(CDDrive, sectorAreasDecideBytesPerSector)
{
    insert(cdimage::tocOf({Session{1, {0}, 4}}), 4);
    PCCDDrive drive(QStringLiteral("sr0"));
    ASSERT_TRUE(drive.readDevice());
    const auto range = PCCDSectorRange::sectorRangeWithFirstSector(1, 2);
    const struct { uint32_t (PCCDDrive::*read)(void*, const PCCDSectorRange&); size_t bytes; } rows[] = {
        {&PCCDDrive::readAudio, 2352}, {&PCCDDrive::readQSubchannel, 16}, {&PCCDDrive::readErrorFlags, 294},
        {&PCCDDrive::readAudioAndQSubchannel, 2368}, {&PCCDDrive::readAudioAndErrorFlags, 2646},
        {&PCCDDrive::readAudioAndErrorFlagsWithQSubchannel, 2662}};
    for (const auto& row : rows) {
        std::vector<uint8_t> buffer(row.bytes * 2 + 1, 0xEE);
        EXPECT_EQ((drive.*row.read)(buffer.data(), range), 2u) << row.bytes;
        EXPECT_EQ(buffer.back(), 0xEE) << row.bytes; // nothing past the sectors asked for
        if (row.bytes >= 2352) { // user data comes first in each sector
            EXPECT_EQ(buffer[row.bytes], cdimage::sampleByte(2 * 2352)) << row.bytes;
        }
    }
    EXPECT_THROW(PCCDSectorRange::sectorRangeWithFirstSector(5, 4), PCException);
    EXPECT_THROW(PCCDSectorRange::sectorRangeWithSectorCount(5, 0), PCException);
}

TEST_F(CDDrive, unreadableDiscOpensNothing)
{
    PCCDDevice device;
    device.setCdBSDName(QStringLiteral("sr0")); // no image inserted
    EXPECT_FALSE(device.openDevice());
    EXPECT_TRUE(device.cdTracks().isEmpty());
}
