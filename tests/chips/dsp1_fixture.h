// A DSP-1 cartridge, spoken to through the main CPU's bus.
#pragma once

#include <vector>

#include "core/bus.h"
#include "fixtures/machine_test.h"

// Tests mostly need ask, which writes a command byte and its parameters and then reads the answers
// at the same address. insert_board sets that address, so it must come before send.
class Dsp1Test : public MachineTest {
protected:
    using Words = std::vector<int>;

    void SetUp() override {
        MachineTest::SetUp();
        insert_board(false);
    }

    void insert_board(bool hirom) {
        insert({.size = 0x10000, .hirom = hirom, .type = 0x03});
        data = hirom ? 0x006000 : 0x308000;
        status = hirom ? 0x007000 : 0x30C000;
    }

    void send(uint8_t command, const Words& params) const {
        mem_write_byte(command, data);
        // The cast keeps the low 16 bits, so -0x3000 and 0xD000 send the same word.
        for (const int param : params) mem_write_word(static_cast<uint16_t>(param), data);
    }

    Words receive(size_t count) const {
        // Answers are sign-extended: 0xFFFF comes back as -1.
        Words results;
        while (results.size() < count) results.push_back(static_cast<int16_t>(mem_read_word(data)));
        return results;
    }

    Words ask(uint8_t command, const Words& params, size_t count) const {
        send(command, params);
        return receive(count);
    }

    uint32_t data = 0, status = 0;
};
