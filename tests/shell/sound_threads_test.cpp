// The sound ring against the real sound output and its thread, with SDL writing to a file. The
// `thread` preset runs this under ThreadSanitizer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/host.h"
#include "shell/wave_ring.h"
#include "sound/mixer.h"
#include "support/bytes.h"

namespace {

constexpr int FRAME_SAMPLES = 534;
constexpr int RING_BUFFERS = 12;

// The "sound" counts 1, 2, 3, so that a sample which is lost, repeated or overwritten shows.
uint16_t samples_mixed = 0;

void submit(int frames) {
    for (int i = 0; i < frames; ++i) wave_submit_frame();
}

// Zeros are the silence of a pause or of a late buffer.
int samples_heard_in_order(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    int heard = 0;
    for (uint8_t bytes[2]; file.read(reinterpret_cast<char*>(bytes), sizeof bytes);) {
        const uint16_t sample = load_le<uint16_t>(bytes);
        if (sample != 0 && sample != ++heard) return -heard;
    }
    return heard;
}

TEST(SoundThreads, EverySampleIsPlayedOnceThroughPausesAndReopenings) {
    const std::string path = testing::TempDir() + "sound-threads-" + std::to_string(getpid());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);

    // The first rounds end, and pause, before the ring has filled.
    for (const int frames : {0, 1, 3, 20, 20}) {
        samples_mixed = 0;
        ASSERT_TRUE(wave_open(5, false));
        for (int round = 0; round < 4; ++round) {
            submit(frames);
            wave_pause();
            wave_restart();
        }
        wave_close();
        EXPECT_GE(samples_heard_in_order(path),
                  std::max(0, samples_mixed - RING_BUFFERS * FRAME_SAMPLES));
    }
    std::remove(path.c_str());
}

}  // namespace

void sound_set_output_rate(int /*rate_index*/) {
    sound_output = {.rate = 32000, .buffer_bytes = 2 * FRAME_SAMPLES, .sixteen_bit = true};
}

void sound_mix_buffer(std::span<uint8_t> buffer) {
    for (size_t i = 0; i < buffer.size(); i += 2) store_le(&buffer[i], ++samples_mixed);
}
