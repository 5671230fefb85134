// The byte ring and the decoder reading frames through it.
#include "PCCircularBuffer.h"
#include "PCCoreAudioDecoder.h"

#include "CDImageFixture.h"
#include "OBLTemporaryHome.h"

#include <QFile>

#include <stdexcept>
#include <vector>

TEST(CircularBuffer, fillReadPutWrapsAndCountsWhatItHolds)
{
    PCCircularBuffer ring;
    ASSERT_EQ(ring.size(), 10240u);
    std::vector<uint8_t> bytes(10240);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i);
    EXPECT_EQ(ring.putData(bytes.data(), 10240), 10240u);
    EXPECT_EQ(ring.bytesAvailable(), 10240u);
    std::vector<uint8_t> out(10240);
    EXPECT_EQ(ring.getData(out.data(), 5120), 5120u);
    EXPECT_EQ(ring.putData(bytes.data(), 5119), 5119u);
    EXPECT_EQ(ring.writeOffset(), 5119u); // wrapped to the start
    EXPECT_EQ(ring.bytesAvailable(), 10239u);
    EXPECT_EQ(ring.freeSpaceAvailable(), 1u);
    // One more byte fills it exactly: still full, not empty.
    EXPECT_EQ(ring.putData(bytes.data(), 1), 1u);
    EXPECT_EQ(ring.bytesAvailable(), 10240u);
    EXPECT_THROW(ring.putData(bytes.data(), 1), std::invalid_argument);
    // Asking for more than is held copies what is there, in order.
    EXPECT_EQ(ring.getData(out.data(), 20000), 10240u);
    EXPECT_EQ(out[0], uint8_t(5120));
    EXPECT_EQ(out[5120], uint8_t(0));
    EXPECT_EQ(ring.bytesAvailable(), 0u);
}

TEST(CircularBuffer, normaliseAndResizeKeepTheUnreadBytes)
{
    PCCircularBuffer ring(8);
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ring.putData(bytes, 6);
    uint8_t out[8];
    ring.getData(out, 4);
    ring.putData(bytes, 4); // wraps: 5 6 | 1 2 3 4
    ring.resize(4); // smaller: nothing changes
    EXPECT_EQ(ring.size(), 8u);
    ring.resize(16);
    EXPECT_EQ(ring.readOffset(), 0u);
    EXPECT_EQ(ring.bytesAvailable(), 6u);
    const uint8_t* unread = ring.exposeBufferForReading();
    EXPECT_EQ(std::vector<uint8_t>(unread, unread + 6), std::vector<uint8_t>({5, 6, 1, 2, 3, 4}));
    EXPECT_EQ(ring.contiguousFreeSpaceAvailable(), 10u);
    EXPECT_THROW(PCCircularBuffer(0), std::invalid_argument);
}

class Decoder : public OBLHomeTest
{
};

TEST_F(Decoder, sixteenBitStereoReadsWholeRingsThenTheRestThenNothing)
{
    const QString path = homePath() + QStringLiteral("/tone.caf");
    cdimage::run(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=0.1",
                                            "-ac", "2", "-ar", "44100", "-c:a", "pcm_s16be", path});
    PCCoreAudioDecoder decoder(QFile::encodeName(path).toStdString());
    const PCStreamFormat& format = decoder.pcmFormat();
    EXPECT_EQ(format.bitsPerChannel, 16u);
    EXPECT_EQ(format.bytesPerFrame, 4u);
    EXPECT_EQ(format.formatFlags, 14u);
    EXPECT_EQ(decoder.totalFrames(), 4410);
    std::vector<uint8_t> data(10240);
    PCAudioBuffer buffer{0, 10240, data.data()};
    EXPECT_EQ(decoder.readAudio(&buffer, 1, 2560), 2560u);
    EXPECT_EQ(decoder.pcmBuffer().bytesAvailable(), 0u); // one full ring, emptied
    buffer.dataByteSize = 10240;
    EXPECT_EQ(decoder.readAudio(&buffer, 1, 2560), 1850u);
    buffer.dataByteSize = 10240;
    EXPECT_EQ(decoder.readAudio(&buffer, 1, 2560), 0u);
    EXPECT_EQ(decoder.currentFrame(), 4410);
}

TEST_F(Decoder, widthsFollowTheSource)
{
    const struct { bool alac; uint32_t bits; uint32_t pcm; } rows[] = {
        {true, 32, 32}, {true, 24, 24}, {true, 16, 16}, {true, 20, 16}, {false, 24, 24}, {false, 0, 16}, {false, 8, 8}};
    for (const auto& row : rows)
        EXPECT_EQ(PCCoreAudioDecoder::bitsPerChannelFor(row.alac, row.bits), row.pcm) << row.alac << row.bits;

    const QString mp3 = homePath() + QStringLiteral("/tone.mp3");
    cdimage::run(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=duration=0.2", "-ar", "32000",
                                            "-c:a", "libmp3lame", mp3});
    PCCoreAudioDecoder decoder(QFile::encodeName(mp3).toStdString());
    EXPECT_EQ(decoder.pcmFormat().bitsPerChannel, 16u);
    EXPECT_EQ(decoder.pcmFormat().sampleRate, 32000.0);
    EXPECT_EQ(decoder.pcmFormat().channelsPerFrame, 1u);
    EXPECT_THROW(PCCoreAudioDecoder((homePath() + QStringLiteral("/missing.caf")).toStdString()), std::runtime_error);
}
