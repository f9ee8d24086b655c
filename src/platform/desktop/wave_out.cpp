// SDL pulls sound on its own thread; the queue of lent buffers lies between it and the program.
#include "platform/wave_out.h"

#include <SDL.h>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "platform/desktop/stuck_thread.h"

using Clock = std::chrono::steady_clock;

struct WaveDevice {
    WaveCallback callback;
    uint8_t silence;
    SDL_AudioDeviceID output = 0;
    std::optional<Clock::duration> own_period;  // set when it is we who keep the device's time
    Clock::time_point next_period;

    std::mutex mutex;  // guards what follows
    WaveHeader* first = nullptr;
    WaveHeader* last = nullptr;
    size_t played = 0;  // bytes of `first`
    bool paused = false;
    std::condition_variable restarted;
};

namespace {

// How much SDL asks for at a time. Just under a frame, so that buffers come back one by one.
constexpr uint64_t PERIOD_MICROSECONDS = 16000;

// SDL's drivers for a file and for nothing have no clock. They sleep for the whole milliseconds of
// each period and add their work to that, which would slow the game by a percent or two. This
// period leaves them early, and we wait for the rest.
constexpr uint64_t CLOCKLESS_PERIOD_MICROSECONDS = 16990;
constexpr std::chrono::milliseconds MOST_TO_CATCH_UP{50};

constexpr std::chrono::seconds CLOSE_PATIENCE{2};

void hand_back_first(WaveDevice& device) {
    device.first = device.first->next;
    device.played = 0;
    device.callback();
}

bool driver_is_clockless() {
    const std::string_view driver = SDL_GetCurrentAudioDriver();
    return driver == "disk" || driver == "dummy";
}

// While paused, this clock stands still.
void keep_time(WaveDevice& device) {
    std::this_thread::sleep_until(device.next_period);
    std::unique_lock lock(device.mutex);
    device.restarted.wait(lock, [&] { return !device.paused; });
    device.next_period =
        std::max(device.next_period, Clock::now() - MOST_TO_CATCH_UP) + *device.own_period;
}

void supply_sound(void* context, uint8_t* bytes, int count) {
    auto& device = *static_cast<WaveDevice*>(context);
    std::span wanted(bytes, static_cast<size_t>(count));
    if (device.own_period) keep_time(device);

    const std::lock_guard lock(device.mutex);
    while (!device.paused && device.first && !wanted.empty()) {
        const auto rest = device.first->data.subspan(device.played);
        const size_t length = std::min(rest.size(), wanted.size());
        std::copy_n(rest.begin(), length, wanted.begin());
        wanted = wanted.subspan(length);
        device.played += length;
        if (length == rest.size()) hand_back_first(device);
    }
    std::ranges::fill(wanted, device.silence);
}

bool start_sdl() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Brindlefox");
    return SDL_WasInit(SDL_INIT_AUDIO) != 0 || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

void set_paused(WaveDevice& device, bool paused) {
    const std::lock_guard lock(device.mutex);
    device.paused = paused;
    device.restarted.notify_one();
}

}  // namespace

WaveResult waveOutOpen(WaveDevice*& device, const WaveFormat& format, WaveCallback callback) {
    if (!start_sdl()) return MMSYSERR_NODRIVER;
    const bool bytes = format.bits == 8;
    auto opened = std::make_unique<WaveDevice>();
    opened->callback = callback;
    opened->silence = bytes ? 0x80 : 0;

    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(format.rate);
    wanted.format = bytes ? AUDIO_U8 : AUDIO_S16LSB;
    wanted.channels = static_cast<uint8_t>(format.channels);
    const uint64_t period =
        driver_is_clockless() ? CLOCKLESS_PERIOD_MICROSECONDS : PERIOD_MICROSECONDS;
    wanted.samples = static_cast<uint16_t>(format.rate * period / 1'000'000);
    if (driver_is_clockless()) {
        opened->own_period = Clock::duration(std::chrono::seconds(wanted.samples)) / format.rate;
    }
    wanted.callback = supply_sound;
    wanted.userdata = opened.get();
    opened->output = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (opened->output == 0) {
        return SDL_strstr(SDL_GetError(), "busy") ? MMSYSERR_ALLOCATED : MMSYSERR_NODRIVER;
    }
    SDL_PauseAudioDevice(opened->output, 0);
    device = opened.release();
    return MMSYSERR_NOERROR;
}

void waveOutWrite(WaveDevice* device, WaveHeader& header) {
    const std::lock_guard lock(device->mutex);
    header.next = nullptr;
    (device->first ? device->last->next : device->first) = &header;
    device->last = &header;
}

void waveOutPause(WaveDevice* device) {
    set_paused(*device, true);
}

void waveOutRestart(WaveDevice* device) {
    set_paused(*device, false);
}

void waveOutReset(WaveDevice* device) {
    const std::lock_guard lock(device->mutex);
    while (device->first) hand_back_first(*device);
}

// Closing waits for SDL's thread, and that may be stuck in a driver whose device has gone away.
void waveOutClose(WaveDevice* device) {
    set_paused(*device, false);
    std::packaged_task<void()> close([device] {
        SDL_CloseAudioDevice(device->output);
        delete device;
    });
    const std::future<void> closed = close.get_future();
    std::thread closer(std::move(close));
    if (closed.wait_for(CLOSE_PATIENCE) == std::future_status::ready) {
        closer.join();
    } else {
        closer.detach();
        sound_thread_is_stuck = true;
    }
}
