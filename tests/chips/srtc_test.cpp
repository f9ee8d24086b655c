/*
 * Checks the S-RTC clock through its two ports, 0x2801 for writing and 0x2800 for reading, and in
 * the two places where its time is kept: a 25-byte tail behind the battery RAM and the save state.
 * A time passes through the tests as thirteen digits, from the seconds up to the weekday, low
 * digit first. digits_of works them out independently of the chip, and set_clock and read_clock
 * carry them through the ports.
 */
#include <algorithm>
#include <chrono>

#include "cartridge/battery_ram.h"
#include "cartridge/state/state_file.h"
#include "chips/srtc/calendar.h"
#include "core/bus.h"
#include "fixtures/machine_test.h"
#include "support/bytes.h"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// A size of 3 in the cartridge header means 1024 << 3 bytes, so the clock's tail begins here.
constexpr size_t BATTERY_SIZE = 8192;

// By the standard library's calendar, which agrees with the chip's from 1901 to 2099.
Bytes digits_of(sys_seconds time) {
    const sys_days day = floor<days>(time);
    const year_month_day date(day);
    const hh_mm_ss clock(time - day);
    Bytes digits;
    const auto add_two = [&](int64_t value) {
        digits.push_back(value % 10);
        digits.push_back(value / 10 % 10);
    };
    add_two(clock.seconds().count());
    add_two(clock.minutes().count());
    add_two(clock.hours().count());
    add_two(unsigned{date.day()});
    digits.push_back(unsigned{date.month()});
    add_two(int{date.year()});
    // The century is counted from 1000, so 1998 gives 9 and 2000 gives 10, which still fits in a
    // nibble.
    digits.push_back(int{date.year()} / 100 - 10);
    digits.push_back(weekday(day).c_encoding());
    return digits;
}

constexpr sys_seconds NEW_YEARS_EVE = sys_days(1998y / 12 / 31) + 1h + 23min + 45s;

class Srtc : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        insert_clock_cartridge(3);
    }

    void insert_clock_cartridge(uint8_t sram_size) {
        insert({.size = 0x10000, .hirom = true, .type = 0x55, .sram_size = sram_size});
    }

    static void write(const Bytes& nibbles) {
        // The high nibble is filled with 0xA to show that the chip looks only at the low one.
        for (const uint8_t nibble : nibbles) mem_write_byte(0xA0 | nibble, 0x2801);
    }

    static Bytes read(size_t count) {
        Bytes nibbles;
        while (nibbles.size() < count) nibbles.push_back(mem_read_byte(0x2800));
        return nibbles;
    }

    // 0xE announces a command and 0x0 starts the setting. The last digit, 9, is no weekday, so it
    // would show up in a reading if the chip kept it.
    static void set_clock(sys_seconds time) {
        Bytes digits = digits_of(time);
        digits.back() = 9;  // the chip takes no weekday
        write({0xE, 0x0});
        write(digits);
    }

    // 0xD starts a reading, and the chip gives 0xF once before the first digit.
    static Bytes read_clock() {
        write({0xD});
        EXPECT_EQ(read(1), Bytes{0xF});
        return read(DIGIT_COUNT);
    }

    // In the tail, byte 1 is the valid mark, the digits begin at byte 2, and byte 17 begins a
    // little-endian count of seconds, which is negative when time is owed.
    void load_tail(const Bytes& digits, int32_t elapsed, uint8_t valid = 1) {
        Bytes file(BATTERY_SIZE + 25);
        file[BATTERY_SIZE + 1] = valid;
        std::ranges::copy(digits, &file[BATTERY_SIZE + 2]);
        store_le(&file[BATTERY_SIZE + 17], elapsed);
        ASSERT_TRUE(sram_load(folder.write("game.srm", file)));
    }
};

TEST_F(Srtc, IsSetReadAndClearedThroughItsPorts) {
    set_clock(NEW_YEARS_EVE);
    EXPECT_EQ(read(2), (Bytes{0, 0}));  // not yet in the reading mode
    EXPECT_EQ(read_clock(), (Bytes{5, 4, 3, 2, 1, 0, 1, 3, 12, 8, 9, 9, 4}));
    // One 0xF ends the reading just made and a second begins the next, which starts again from the
    // seconds.
    EXPECT_EQ(read(4), (Bytes{0xF, 0xF, 5, 4}));

    write({0xE, 0x7, 1, 1, 0xD, 2, 2});  // an unknown command, and digits out of turn
    EXPECT_EQ(read_clock(), digits_of(NEW_YEARS_EVE));
    // The 0xF after 0xE is passed over and the chip still waits for its command, here 0x4, which
    // clears the clock. The two digits after it are ignored.
    write({0xE, 0xF, 0x4, 1, 1});
    EXPECT_EQ(read_clock(), Bytes(DIGIT_COUNT, 0));
}

TEST_F(Srtc, WorksOutTheWeekday) {
    // 23 days are three weeks and two days, so the dates go through all the weekdays.
    for (sys_days day = 1901y / 1 / 1; day < 2100y / 1 / 1; day += days(23)) {
        set_clock(day);
        ASSERT_EQ(read_clock(), digits_of(day));
    }
}

TEST_F(Srtc, SecondsOwedInTheBatteryFileAreAdded) {
    // One second more leads to 29 February 2000, 86401 to 1 March, and 307 days and a second to
    // New Year 2001.
    const sys_seconds start = sys_days(2000y / 2 / 28) + 23h + 59min + 59s;
    for (const int32_t owed : {1, 60, 3600, 86400, 86401, 307 * 86400 + 1, INT32_MAX}) {
        load_tail(digits_of(start), -owed);
        EXPECT_EQ(read_clock(), digits_of(start + seconds(owed))) << owed;
    }
    // A positive count owes nothing. Without the valid mark the digits are still taken, but the
    // seconds are not added.
    load_tail(digits_of(start), +100);
    EXPECT_EQ(read_clock(), digits_of(start));
    load_tail(digits_of(start), -100, 0);
    EXPECT_EQ(read_clock(), digits_of(start));
}

TEST_F(Srtc, ATailOfNonsenseStillReadsAsNibbles) {
    // INT32_MIN has no positive counterpart in 32 bits, so it tests the negation of the count as
    // well as digits out of range.
    load_tail(Bytes(DIGIT_COUNT, 0xFF), INT32_MIN);
    EXPECT_LE(std::ranges::max(read_clock()), 0xF);
}

TEST_F(Srtc, TravelsBehindTheBatteryRamIfThereIsRoom) {
    const std::string path = folder.path("game.srm");
    set_clock(NEW_YEARS_EVE);
    ASSERT_TRUE(sram_save(path));
    const Bytes file = read_bytes(path);
    EXPECT_EQ(Bytes(file.begin() + BATTERY_SIZE, file.end()),
              (Bytes{0, 1, 5, 4, 3, 2, 1, 0, 1, 3, 12, 8, 9, 9, 4, 13, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    insert_clock_cartridge(3);
    ASSERT_TRUE(sram_load(path));
    EXPECT_EQ(read_clock(), digits_of(NEW_YEARS_EVE));

    // RAM of size 7 fills the whole of SRAM_SIZE, so the file has no tail, and the byte where the
    // valid mark would go stays 0.
    insert_clock_cartridge(7);
    set_clock(NEW_YEARS_EVE);
    ASSERT_TRUE(sram_save(path));
    EXPECT_EQ(read_bytes(path), Bytes(SRAM_SIZE, 0x60));
    EXPECT_EQ(memory_map.arena[SRAM_POSITION + SRAM_SIZE + 1], 0);
}

TEST_F(Srtc, AStateKeepsTheTimeAndThePlaceInAReading) {
    set_clock(NEW_YEARS_EVE);
    write({0xD});
    // This takes the 0xF and the digits 5, 4 and 3, so after the state is loaded the reading goes
    // on with 2.
    read(4);
    const Bytes state = state_write();
    write({0xE, 0x4});
    ASSERT_TRUE(state_load(state));
    EXPECT_EQ(read(11), (Bytes{2, 1, 0, 1, 3, 12, 8, 9, 9, 4, 0xF}));
}

}  // namespace
