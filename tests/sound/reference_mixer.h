// A second mixer for the tests: one output sample at a time, with none of the real one's runs,
// passes and special cases. It borrows only what a tick does to an envelope.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <vector>

#include "sound/dsp.h"

class ReferenceMixer {
public:
    // Mixes from the DSP as it is now, without changing it. The echo's delay must stay the same
    // from one call to the next.
    std::vector<int> mix(size_t count);

    // As the last call has left them.
    std::array<DspVoice, VOICE_COUNT> voices;
    uint8_t endx = 0;

private:
    void play(unsigned number, std::vector<int>& all, std::vector<int>& to_echo);
    bool advance_source(unsigned number, uint32_t step, bool interpolated);
    int echo(int input);

    uint32_t noise_ = 0;
    std::vector<int> modulation_;
    std::deque<int> delay_;
    std::array<int, 16> history_{};
    unsigned newest_ = 0;
};
