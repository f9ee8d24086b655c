// SDL pulls sound on its own thread; the queue of lent buffers lies between it and the program.
#include "platform/wave_out.h"

#include <SDL.h>

#include <algorithm>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/desktop/stuck_thread.h"

struct WaveDevice {
    WaveCallback callback;
    uint8_t silence;
    SDL_AudioDeviceID output = 0;

    std::mutex mutex;  // guards what follows
    WaveHeader* first = nullptr;
    WaveHeader* last = nullptr;
    size_t played = 0;  // bytes of `first`
    bool paused = false;
};

namespace {

// How much SDL asks for at a time. Just under a frame, so that buffers come back one by one.
constexpr uint32_t PERIOD_MILLISECONDS = 16;

constexpr std::chrono::seconds CLOSE_PATIENCE{2};

void hand_back_first(WaveDevice& device) {
    device.first = device.first->next;
    device.played = 0;
    device.callback();
}

void supply_sound(void* context, uint8_t* bytes, int count) {
    auto& device = *static_cast<WaveDevice*>(context);
    std::span wanted(bytes, static_cast<size_t>(count));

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
    wanted.samples = static_cast<uint16_t>((format.rate * PERIOD_MILLISECONDS + 999) / 1000);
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
