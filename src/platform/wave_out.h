// The sound output. The program lends it buffers, which it plays in order and hands back through a
// callback on a thread of its own.
#pragma once

#include <cstdint>
#include <span>

struct WaveDevice;

// PCM: unsigned bytes or signed little-endian words, the left channel first.
struct WaveFormat {
    uint32_t rate, channels, bits;
};

// Neither it nor its data may be touched between `waveOutWrite` and the callback.
struct WaveHeader {
    std::span<uint8_t> data;
    WaveHeader* next;  // the device's own
};

enum WaveResult { MMSYSERR_NOERROR, MMSYSERR_ALLOCATED, MMSYSERR_NODRIVER };

// Called once for each buffer that is done. It must not call the device.
using WaveCallback = void (*)();

WaveResult waveOutOpen(WaveDevice*& device, const WaveFormat& format, WaveCallback callback);
void waveOutWrite(WaveDevice* device, WaveHeader& header);
void waveOutPause(WaveDevice* device);
void waveOutRestart(WaveDevice* device);

// Hands back every buffer, played or not.
void waveOutReset(WaveDevice* device);

// To be called when the device has no buffers.
void waveOutClose(WaveDevice* device);
