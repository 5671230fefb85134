// Songs made at test time by sox, lame and ffmpeg, converted to the WAV
// files fingerprinting reads; the results are read back by soxi and by our
// own look at the header.
#include "PCWavConverter.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mpg123.h>

namespace {

constexpr int kToolCap = 300000; // a bound for a hung tool, never a timing assumption

bool run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(kToolCap) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

QString soxi(const char* option, const QString& path)
{
    QByteArray out;
    if (!run(QStringLiteral("soxi"), {QString::fromLatin1(option), path}, &out))
        return QStringLiteral("failed");
    return QString::fromLatin1(out).trimmed();
}

uint32_t littleEndian32(const QByteArray& bytes, int at)
{
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class WavConverter : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        // Two different tones, so that a swapped or dropped channel shows.
        const QString tones = s_dir->filePath(QStringLiteral("tones.wav"));
        s_made = run(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                             QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                                             QStringLiteral("16"), tones, QStringLiteral("synth"),
                                             QStringLiteral("25.0"), QStringLiteral("sine"), QStringLiteral("440"),
                                             QStringLiteral("sine"), QStringLiteral("660")}) &&
                 run(QStringLiteral("lame"), {QStringLiteral("--quiet"), tones, mp3()});
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_made) << "sox and lame make the test song"; }

    static QString mp3() { return s_dir->filePath(QStringLiteral("song.mp3")); }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // The header's sizes agree with the file, and soxi reads the same.
    static void expectConsistentHeader(const QString& wav, int channels, int rate)
    {
        const QByteArray bytes = readAll(wav);
        ASSERT_GE(bytes.size(), 44);
        EXPECT_EQ(bytes.left(4), QByteArray("RIFF"));
        EXPECT_EQ(bytes.mid(8, 8), QByteArray("WAVEfmt "));
        EXPECT_EQ(bytes.mid(36, 4), QByteArray("data"));
        EXPECT_EQ(littleEndian32(bytes, 40), uint32_t(bytes.size() - 44));
        EXPECT_EQ(littleEndian32(bytes, 4), uint32_t(bytes.size() - 44 + 36));
        EXPECT_EQ(soxi("-c", wav), QString::number(channels));
        EXPECT_EQ(soxi("-r", wav), QString::number(rate));
        EXPECT_EQ(soxi("-b", wav), QStringLiteral("16"));
        EXPECT_EQ(soxi("-s", wav).toLongLong(), (bytes.size() - 44) / (2 * channels));
    }

    static qint64 samplesIn(const QString& wav) { return (QFileInfo(wav).size() - 44) / 2; }

    QTemporaryDir m_dir;
    static inline QTemporaryDir* s_dir = nullptr;
    static inline bool s_made = false;
};

TEST_F(WavConverter, mp3StopsWithTheBlockThatPassesTheDuration)
{
    const QString wav = path("cut.wav");
    ASSERT_TRUE(PCWavConverter::convertMP3ToWav(mp3(), wav, 20.0));
    const qint64 limit = 2 * 44100 * 20;
    EXPECT_GE(samplesIn(wav), limit);
    EXPECT_LE(samplesIn(wav), limit + 2304);
    expectConsistentHeader(wav, 2, 44100);
}

TEST_F(WavConverter, aDurationWithoutSamplesConvertsTheWholeSong)
{
    // ffmpeg's decode of the same song, delay and padding trimmed as ours.
    QByteArray reference;
    ASSERT_TRUE(run(QStringLiteral("ffmpeg"), {QStringLiteral("-nostdin"), QStringLiteral("-v"),
                                               QStringLiteral("error"), QStringLiteral("-i"), mp3(),
                                               QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-")},
                    &reference));
    for (const double duration : {0.0, 1e-9, -3.0}) {
        const QString wav = path("whole.wav");
        ASSERT_TRUE(PCWavConverter::convertMP3ToWav(mp3(), wav, duration)) << duration;
        EXPECT_GE(samplesIn(wav), 2 * 44100 * 25 - 2304) << duration;
        EXPECT_NEAR(double(samplesIn(wav)), double(reference.size() / 2), 2 * 1152) << duration;
        expectConsistentHeader(wav, 2, 44100);
    }
}

TEST_F(WavConverter, mp3FailuresReportFalse)
{
    // A missing song makes no file; a stream whose format never shows writes
    // no header.
    EXPECT_FALSE(PCWavConverter::convertMP3ToWav(path("missing.mp3"), path("missing.wav"), 20.0));
    EXPECT_FALSE(QFileInfo::exists(path("missing.wav")));

    QFile noise(path("noise.mp3"));
    ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
    noise.write(QByteArray(20000, '\0'));
    noise.close();
    EXPECT_FALSE(PCWavConverter::convertMP3ToWav(path("noise.mp3"), path("noise.wav"), 20.0));
    EXPECT_EQ(QFileInfo(path("noise.wav")).size(), 0);

    EXPECT_FALSE(PCWavConverter::convertMP3ToWav(mp3(), path("no/such/folder.wav"), 20.0));
}

TEST_F(WavConverter, m4aConvertsWholeAtSixteenBits)
{
    // Three seconds of AAC in an M4A made by ffmpeg; the duration asks for one.
    const QString source = path("song.m4a");
    ASSERT_TRUE(run(QStringLiteral("ffmpeg"),
                    {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                     QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=440:sample_rate=48000:duration=3"), QStringLiteral("-ac"),
                     QStringLiteral("2"), QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
                     QStringLiteral("128k"), source}));
    const QString wav = path("m4a.wav");
    ASSERT_TRUE(PCWavConverter::convertM4AToWav(source, wav, 1.0));
    expectConsistentHeader(wav, 2, 48000);
    EXPECT_NEAR(double(samplesIn(wav)) / 2, 3 * 48000, 2048);

    EXPECT_FALSE(PCWavConverter::convertM4AToWav(path("missing.m4a"), path("none.wav"), 0));
    EXPECT_FALSE(QFileInfo::exists(path("none.wav")));
}

TEST_F(WavConverter, decoderCodesFallIntoTheirClasses)
{
    const struct
    {
        int code;
        PCWavConverter::StatusClass kind;
    } rows[] = {
        {MPG123_OK, PCWavConverter::StatusInfo},         {MPG123_NEED_MORE, PCWavConverter::StatusInfo},
        {MPG123_NEW_FORMAT, PCWavConverter::StatusInfo}, {MPG123_DONE, PCWavConverter::StatusInfo},
        {MPG123_NO_GAPLESS, PCWavConverter::StatusWarning},  {MPG123_ERR, PCWavConverter::StatusError},
        {MPG123_OUT_OF_MEM, PCWavConverter::StatusError}, {MPG123_RESYNC_FAIL, PCWavConverter::StatusError},
    };
    for (const auto& row : rows)
        EXPECT_EQ(PCWavConverter::statusClass(PCWavConverter::statusFromDecoder(row.code)), row.kind) << row.code;
}

} // namespace
