// A five-minute 256 kbit/s AAC-LC song converted to a 16-bit WAV file
// (open, decode with exact timing, write) beside a bare libavcodec decode of
// the same packets in the same run. Counters: ours_s and bare_s, the median
// pass of each, ratio = bare / ours (goal: 0.8 or more).
#include "audio_decoder.h"
#include "BenchMain.h"
#include "wav_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Song {
    std::filesystem::path folder;
    std::string path;
    std::string wav;
    std::vector<std::vector<uint8_t>> packets;
    AVCodecParameters* parameters = nullptr;

    Song()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/aac-convert-bench-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        path = (folder / "song.m4a").string();
        wav = (folder / "song.wav").string();
        const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i "
                                    "\"aevalsrc=0.3*sin(440*2*PI*t)+0.1*random(0)|0.3*sin(660*2*PI*t)+0.1*random(1):s=44100:d=300\" "
                                    "-c:a aac -b:a 256k \"" + path + "\"";
        if (std::system(command.c_str()) != 0)
            std::abort();
        AVFormatContext* format = nullptr;
        if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0
            || avformat_find_stream_info(format, nullptr) < 0)
            std::abort();
        parameters = avcodec_parameters_alloc();
        avcodec_parameters_copy(parameters, format->streams[0]->codecpar);
        AVPacket* packet = av_packet_alloc();
        while (av_read_frame(format, packet) >= 0) {
            packets.emplace_back(packet->data, packet->data + packet->size);
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        avformat_close_input(&format);
    }
    ~Song()
    {
        avcodec_parameters_free(&parameters);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Song& song()
{
    static Song instance;
    return instance;
}

// The conversion command's own loop: the output gets the command's buffer and
// the writer the announced value count. The last pass's file is removed
// first, as a conversion writes a new file: overwriting a file ext4 has
// already written out adds its flush-on-close of a truncated file.
double oursOnce()
{
    std::filesystem::remove(song().wav);
    const auto start = std::chrono::steady_clock::now();
    char error[64];
    mp4_decoder_handle handle = nullptr;
    if (mp4_decoder_open(&handle, song().path.c_str(), error) || mp4_decoder_select_chapter(handle, 0, error))
        std::abort();
    std::FILE* out = std::fopen(song().wav.c_str(), "wb");
    if (!out)
        std::abort();
    std::vector<char> buffer(size_t(64) << 10);
    std::setvbuf(out, buffer.data(), _IOFBF, buffer.size());
    auto writer = std::make_unique<wav_writer>();
    decoded_block block;
    bool started = false;
    while (mp4_decoder_decode(handle, &block, error) == decoder_ok) {
        if (!started) {
            double seconds = 0;
            mp4_decoder_get_chapter_length(handle, 0, &seconds, error);
            const auto expected = uint32_t(std::floor(double(block.channels) * seconds * block.sample_rate + 0.5));
            wav_writer_open(writer.get(), out, block.channels, 16, 0, block.sample_rate, expected);
            started = true;
        }
        if (wav_writer_write(writer.get(), block.samples, block.sample_count) == 0)
            std::abort();
    }
    wav_writer_finish(writer.get());
    std::fclose(out);
    mp4_decoder_close(handle);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double bareOnce()
{
    const auto start = std::chrono::steady_clock::now();
    const AVCodec* codec = avcodec_find_decoder(song().parameters->codec_id);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, song().parameters);
    avcodec_open2(context, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<uint8_t> padded;
    for (const auto& bytes : song().packets) {
        padded.assign(bytes.begin(), bytes.end());
        padded.resize(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        packet->data = padded.data();
        packet->size = int(bytes.size());
        avcodec_send_packet(context, packet);
        while (avcodec_receive_frame(context, frame) == 0)
            benchmark::DoNotOptimize(frame->data[0]);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each pass times both sides back to back, after one untimed pass of each
// (the song's pages, the allocators); the medians keep a pass that another
// process slowed from deciding the ratio.
void BM_ConvertBesideBareDecode(benchmark::State& state)
{
    song();
    bareOnce();
    oursOnce();
    std::vector<double> ours;
    std::vector<double> bare;
    for (auto _ : state) {
        bare.push_back(bareOnce());
        ours.push_back(oursOnce());
    }
    state.counters["ours_s"] = median(ours);
    state.counters["bare_s"] = median(bare);
    state.counters["ratio"] = median(bare) / median(ours);
}
BENCHMARK(BM_ConvertBesideBareDecode)->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace
ORBILO_BENCHMARK_MAIN();
