#include "cartridge/cheats.h"

#include <algorithm>
#include <vector>

#include "core/bus.h"
#include "core/cpu.h"
#include "core/settings.h"
#include "support/byte_reader.h"
#include "support/files.h"

namespace {

constexpr size_t RECORD_SIZE = 28;
constexpr size_t NAME_SIZE = 20;
constexpr uint8_t CHEAT_DISABLED = 0x04;
constexpr uint8_t CHEAT_SAVED = 0x08;

CheatEntry read_record(ByteReader& reader) {
    CheatEntry entry{};
    const uint8_t flags = reader.byte();
    entry.enabled = !(flags & CHEAT_DISABLED);
    entry.saved = flags & CHEAT_SAVED;
    entry.byte = reader.byte();
    entry.address = reader.little_endian(3);
    entry.saved_byte = reader.byte();
    reader.skip(2);
    const auto name = reader.take(NAME_SIZE);
    entry.name.assign(name.begin(), std::ranges::find(name, 0));
    return entry;
}

}  // namespace

bool cheat_load_file(const std::string& path) {
    cheat_list.count = 0;
    std::vector<uint8_t> bytes;
    if (!file_read(path, cheat_list.entries.size() * RECORD_SIZE, bytes)) return false;
    ByteReader reader(bytes);
    while (reader.remaining() >= RECORD_SIZE) {
        cheat_list.entries[cheat_list.count++] = read_record(reader);
    }
    return true;
}

void cheat_apply_one(uint32_t index) {
    CheatEntry& cheat = cheat_list.entries[index];
    // A register that notices being read must not notice a cheat finding out what it holds.
    if (!cheat.saved) cheat.saved_byte = mem_peek_byte(cheat.address);
    cheat.saved = true;

    // Through the read map, because most cheats change the ROM, and the bus would drop that.
    const MapEntry entry = memory_map.read_map[block_of(cheat.address)];
    if (is_memory(entry)) {
        memory_map.arena[entry + offset_of(cheat.address)] = cheat.byte;
    } else {
        // The console does not do this work, so it takes none of its time.
        const int32_t cycles = cpu_state.cycles;
        mem_write_byte(cheat.byte, cheat.address);
        cpu_state.cycles = cycles;
    }
}

void cheat_apply_all() {
    if (!settings.apply_cheats) return;
    for (uint32_t index = 0; index < cheat_list.count; ++index) {
        if (cheat_list.entries[index].enabled) cheat_apply_one(index);
    }
}
