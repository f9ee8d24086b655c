/*
 * Plays the main CPU's part in the boot handshake: the tests put values in the sound CPU's input
 * ports, step it, and wait for its answer on the output ports. greet comes first and sets
 * next_command, each upload moves that on, and start sends the command with 0 in port 1, which
 * makes the boot program jump.
 */
#include "sound/sound_test.h"
#include "sound/spc700.h"

namespace {

// Plays the main CPU's side of an upload, answering after `delay` instructions of the sound CPU.
class BootRom : public SoundTest {
protected:
    void await(unsigned port, uint8_t value) {
        for (int i = 0; i < 2000 && sound_io.ports_out[port] != value; ++i) step();
        ASSERT_EQ(sound_io.ports_out[port], value);
    }

    void greet() {
        await(0, 0xAA);
        await(1, 0xBB);
        next_command = 0xCC;
    }

    void send(uint8_t port0, uint8_t port1) {
        step(delay);
        poke(SOUND_PORTS, {port0, port1});
        await(0, port0);
    }

    void command(uint16_t address, bool block) {
        poke(SOUND_PORTS + 2, {low_byte(address), high_byte(address)});
        send(next_command, block);
    }

    void upload(uint16_t address, const Bytes& bytes) {
        command(address, true);
        for (size_t i = 0; i < bytes.size(); ++i) send(low_byte(i), bytes[i]);
        // The next command must differ from the last index sent and from 0, the first index of a
        // block, or await would take an old answer for a new one. 255 bytes give 256, whose low
        // byte 0 becomes 1; 700 bytes give 0xBD.
        next_command = std::max<uint8_t>(low_byte(bytes.size() + 1), 1);
    }

    void start(uint16_t address) {
        command(address, false);
        for (int i = 0; i < 10 && sound_cpu.pc != address; ++i) step();
        ASSERT_EQ(sound_cpu.pc, address);
    }

    int delay = 0;
    uint8_t next_command = 0;
};

TEST_F(BootRom, TakesBlocksOfAnyLengthAndStartsTheProgram) {
    const struct {
        uint16_t address;
        size_t length;
    } blocks[] = {{0x0400, 1}, {0x0500, 255}, {0x0780, 256}, {0x7EF0, 700}, {0x9000, 512}};
    for (delay = 0; delay < 12; ++delay) {
        apu_reset();
        greet();
        for (const auto& block : blocks) {
            Bytes bytes(block.length);
            for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = 1 + i % 251;
            upload(block.address, bytes);
            // The boot program answers a byte before it stores it, so the last one needs two more
            // instructions to land.
            step(2);
            bytes.push_back(0);  // the byte after it stays
            const uint8_t* const stored = sound_cpu.ram + block.address;
            ASSERT_EQ(Bytes(stored, stored + bytes.size()), bytes) << "delay " << delay;
        }
        start(0x0456);
        apu_store_registers();
        const SoundCpuRegisters& cpu = sound_registers;
        EXPECT_EQ(Bytes({cpu.a, cpu.x, cpu.y, cpu.s}), Bytes({0, 0, 0, 0xEF}));
        EXPECT_EQ(cpu.psw, PSW_ZERO);
        EXPECT_EQ(sound_ram_word(0), 0x0456);
    }
}

TEST_F(BootRom, DriversComeBackWithOrWithoutClearing) {
    for (const uint8_t entry : {0xC0, 0xC9}) {
        settings.sound_ram_fill_byte = 0xFF;
        apu_reset();
        greet();
        EXPECT_EQ(std::count(sound_cpu.ram + 1, sound_cpu.ram + 0xF0, 0), 0xEF);
        upload(PROGRAM, {0x8F, 0x77, 0x40, 0x5F, entry, 0xFF});  // MOV 40,#77; JMP
        start(PROGRAM);

        greet();
        // Address 0x40 lies in the range the boot program clears. Entry at 0xFFC0 wipes the 0x77,
        // while entry at 0xFFC9 comes in after that loop.
        EXPECT_EQ(sound_cpu.ram[0x40], entry == 0xC9 ? 0x77 : 0);
        upload(0x0300, {0x12, 0x34});
        start(0x0300);
        EXPECT_EQ(sound_ram_word(0x0300), 0x3412);
    }
}

}  // namespace
