#include "shell/wave_ring.h"

#include <array>
#include <atomic>
#include <utility>
#include <vector>

#include "core/host.h"
#include "platform/clock.h"
#include "platform/semaphore.h"
#include "platform/wave_out.h"
#include "sound/mixer.h"

namespace {

constexpr int BUFFER_COUNT = 12;

// A busy device is asked for half a second, and a buffer is awaited for two. The waiting is in
// slices so that time for which the whole process was stopped is not held against the device.
constexpr uint32_t SLICE_MILLISECONDS = 100;
constexpr int OPEN_SLICES = 5;
constexpr int BUFFER_SLICES = 20;

WaveDevice* wave_device = nullptr;
std::vector<uint8_t> wave_buffers;
std::array<WaveHeader, BUFFER_COUNT> wave_headers;
size_t wave_next_index = 0;
bool wave_device_paused = false;
bool device_has_stopped = false;  // it has every buffer, and we have given up waiting for one
SoundPace pace = SoundPace::NONE;

// The two things shared with the device's thread.
Semaphore* wave_semaphore = nullptr;
std::atomic<int> wave_queued_count = 0;

void wave_done_callback() {
    --wave_queued_count;
    ReleaseSemaphore(wave_semaphore);
}

bool open_device(const WaveFormat& format) {
    WaveResult result = waveOutOpen(wave_device, format, wave_done_callback);
    for (int slice = 0; slice < OPEN_SLICES && result == MMSYSERR_ALLOCATED; ++slice) {
        Sleep(SLICE_MILLISECONDS);
        result = waveOutOpen(wave_device, format, wave_done_callback);
    }
    return result == MMSYSERR_NOERROR;
}

SoundPace wait_for_free_buffer() {
    if (WaitForSingleObject(wave_semaphore, 0)) return SoundPace::FLOWING;
    for (int slice = 0; slice < BUFFER_SLICES; ++slice) {
        if (WaitForSingleObject(wave_semaphore, SLICE_MILLISECONDS)) return SoundPace::WAITED;
    }
    return SoundPace::NONE;
}

}  // namespace

bool wave_open(int rate_index, bool stereo) {
    wave_close();
    sound_set_output_rate(rate_index);
    if (!open_device({sound_output.rate, stereo ? 2U : 1U, sound_output.sixteen_bit ? 16U : 8U})) {
        return false;
    }
    // It starts when the ring is full.
    wave_pause();
    // One buffer is always in the mixer's hands.
    wave_semaphore = CreateSemaphoreW(BUFFER_COUNT - 1, BUFFER_COUNT - 1);
    wave_queued_count = 0;
    wave_next_index = 0;
    device_has_stopped = false;

    const size_t length = sound_output.buffer_bytes;
    wave_buffers.assign(BUFFER_COUNT * length, 0);
    for (size_t i = 0; i < wave_headers.size(); ++i) {
        wave_headers[i] = {std::span(wave_buffers).subspan(i * length, length)};
    }
    return true;
}

void wave_close() {
    if (!wave_device) return;
    waveOutReset(wave_device);
    waveOutClose(std::exchange(wave_device, nullptr));
    CloseHandle(std::exchange(wave_semaphore, nullptr));
}

void wave_pause() {
    if (wave_device) waveOutPause(wave_device);
    wave_device_paused = true;
}

void wave_restart() {
    if (wave_device) waveOutRestart(wave_device);
    wave_device_paused = false;
}

void wave_submit_frame() {
    if (!wave_device) return;
    // Until the device comes back to life the game goes on in silence.
    if (device_has_stopped && !WaitForSingleObject(wave_semaphore, 0)) return;

    WaveHeader& header = wave_headers[wave_next_index];
    wave_next_index = (wave_next_index + 1) % BUFFER_COUNT;
    sound_mix_buffer(header.data);
    const int queued = ++wave_queued_count;
    waveOutWrite(wave_device, header);
    if (wave_device_paused && queued == BUFFER_COUNT) wave_restart();

    pace = wait_for_free_buffer();
    device_has_stopped = pace == SoundPace::NONE;
}

SoundPace wave_take_pace() {
    return std::exchange(pace, SoundPace::NONE);
}
