// The sound DSP: eight sample-playing voices and an echo, programmed through 128 registers.
// The registers themselves are `sound_io.dsp_registers`. The records here are what writing them
// has set in motion, with every rate already converted to that of the sound output.
#pragma once

#include <array>
#include <cstdint>

constexpr unsigned VOICE_COUNT = 8;
constexpr unsigned BRR_BLOCK_SAMPLES = 16;

// The byte of sound RAM that selects the register to be read or written.
constexpr uint16_t SOUND_DSP_ADDRESS = 0xF2;

// Each voice has these, at 16 times its number.
enum DspVoiceRegister : uint8_t {
    DSP_VOL_LEFT = 0x0,
    DSP_VOL_RIGHT = 0x1,
    DSP_PITCH_LOW = 0x2,
    DSP_PITCH_HIGH = 0x3,
    DSP_SRCN = 0x4,
    DSP_ADSR1 = 0x5,
    DSP_ADSR2 = 0x6,
    DSP_GAIN = 0x7,
    DSP_ENVX = 0x8,
    DSP_OUTX = 0x9,
    DSP_FIR = 0xF,  // not the voice's own: the eight taps of the echo's filter
};

enum DspGlobalRegister : uint8_t {
    DSP_MVOL_LEFT = 0x0C,
    DSP_MVOL_RIGHT = 0x1C,
    DSP_EVOL_LEFT = 0x2C,
    DSP_EVOL_RIGHT = 0x3C,
    DSP_KON = 0x4C,
    DSP_KOF = 0x5C,
    DSP_FLG = 0x6C,
    DSP_ENDX = 0x7C,
    DSP_EFB = 0x0D,
    DSP_PMON = 0x2D,
    DSP_NON = 0x3D,
    DSP_EON = 0x4D,
    DSP_DIR = 0x5D,
    DSP_EDL = 0x7D,
};

constexpr uint8_t FLG_SOFT_RESET = 0x80;
constexpr uint8_t FLG_MUTE = 0x40;
constexpr uint8_t FLG_ECHO_WRITE_OFF = 0x20;
constexpr uint8_t FLG_NOISE_CLOCK = 0x1F;

// The numbers are stored in save states.
enum EnvelopeState : uint32_t {
    ENVELOPE_OFF,
    ENVELOPE_ATTACK,  // as a mode: ADSR
    ENVELOPE_DECAY,
    ENVELOPE_SUSTAIN,
    ENVELOPE_RELEASE,
    ENVELOPE_DIRECT,
    ENVELOPE_LINEAR_INCREASE,
    ENVELOPE_BENT_INCREASE,
    ENVELOPE_LINEAR_DECREASE,
    ENVELOPE_EXPONENTIAL_DECREASE,
};

struct DspVoice {
    EnvelopeState state;
    bool noise;
    int16_t volume_left, volume_right;  // in mono the left one is the mean of the magnitudes
    uint32_t pitch;                     // the source's rate in Hz
    uint32_t phase;                     // how far the source is past `sample_index`, in 65536ths
    bool loop;                          // of the last block that had its end bit set
    int32_t env_level;                  // 0-127
    int16_t eff_left, eff_right;        // the volumes times the envelope
    int16_t env_target;                 // the level at which a decay ends
    uint32_t env_counter;               // 65536 make one tick of the envelope
    uint32_t env_step;                  // added to `env_counter` for each output sample
    int32_t env_direction;              // only saved
    int32_t attack_ms, decay_ms, sustain_ms;
    uint32_t release_ms;     // only saved; 8 once the ADSR times have been set
    uint32_t sustain_level;  // in eighths
    int16_t sample;
    std::array<int16_t, BRR_BLOCK_SAMPLES> decoded;
    int16_t saved_prev1, saved_prev2;
    uint16_t srcn;
    bool block_end;
    bool need_first_block;
    uint32_t block_address;  // of the next block to decode
    uint32_t sample_index;   // of `next_sample` in `decoded`
    EnvelopeState env_mode;  // what the registers ask for

    // Not saved; rebuilt after a load.
    uint32_t step;      // source samples for each output sample, 16.16
    int32_t env_value;  // `env_level` with 24 fraction bits
    int16_t next_sample;
    int32_t interp_step;
    int32_t prev1, prev2;  // the BRR predictor's history
};

struct DspState {
    int16_t master_volume_left, master_volume_right;
    int16_t echo_volume_left, echo_volume_right;
    uint32_t echo_enabled;  // the voices that feed the echo now
    int32_t echo_feedback;
    uint32_t echo_position, echo_length;  // in values of the ring
    bool echo_write;
    uint32_t echo_voices;  // the voices that EON asks for
    uint32_t pitch_mod_voices;
    std::array<uint32_t, 3> reserved;  // only saved
    std::array<DspVoice, VOICE_COUNT> voices;

    // Not saved; rebuilt after a load.
    bool fir_identity;                                          // the echo skips its filter
    std::array<int32_t, 2> master_volume_out, echo_volume_out;  // in the order of the output
};
inline DspState dsp_state;

// Both work on the register that `SOUND_DSP_ADDRESS` selects.
uint8_t dsp_read_register();
void dsp_write_register(uint8_t value);

// Silences the voices. A full reset also forgets the echo's routing and volume.
void dsp_reset(bool full);

// Fills in `saved_prev1` and `saved_prev2`.
void dsp_prepare_save();

// Rebuilds what a state does not hold, and brings whatever it does hold into a safe range.
void dsp_restore_after_load();
