// Writing and reading our own states.
#include <algorithm>
#include <cstdio>

#include "cartridge/state/block_layouts.h"
#include "cartridge/state/block_reader.h"
#include "cartridge/state/formats.h"
#include "cartridge/state/restore.h"
#include "cartridge/state/state_file.h"
#include "chips/sdd1/sdd1.h"
#include "chips/srtc/srtc.h"
#include "core/machine.h"
#include "core/settings.h"
#include "sa1/sa1.h"
#include "sound/dsp.h"

namespace {

// The number that state_write puts in the signature line and that state_read passes to
// state_open_blocks.
constexpr uint32_t VERSION = 1;
constexpr uint32_t SA1_FLAGS_KEPT_BY_LOAD = 0x2;

// Appends `name`, a colon, the number padded with zeros to at least `digits` places, and `end`.
// For "NAM", 6 digits, 12 and ':' that gives "NAM:000012:". Even a 20-digit number fits in `text`.
void write_line(std::vector<uint8_t>& bytes, std::string_view name, int digits, size_t number,
                char end) {
    char text[32];
    const int length = std::snprintf(text, sizeof text, ":%0*zu%c", digits, number, end);
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.insert(bytes.end(), text, text + length);
}

void write_block_header(std::vector<uint8_t>& bytes, std::string_view tag, size_t length) {
    write_line(bytes, tag, 6, length, ':');
}

void write_rom_name(std::vector<uint8_t>& bytes) {
    const std::string& name = memory_map.rom_file_name;
    write_block_header(bytes, "NAM", name.size() + 1);
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
}

// A block's memory comes first and its packed fields follow.
void write_group(std::vector<uint8_t>& bytes, const BlockGroup& group) {
    for (const BlockLayout& block : group) {
        write_block_header(bytes, block.tag, block.length);
        const size_t end = bytes.size() + block.length;
        if (block.memory) bytes.insert(bytes.end(), block.memory, block.memory + block.length);
        state_write_fields(block.fields, bytes);
        // Pads with zeros or cuts, so that the payload has exactly the length its header declares.
        bytes.resize(end);
    }
}

// A block that has been found in the file, but not yet put into the machine.
struct StagedBlock {
    // The payload is only a view, so the bytes it points into must outlive the commit.
    BlockLayout layout;
    std::span<const uint8_t> payload;
};
using StagedGroup = std::vector<StagedBlock>;

StagedGroup stage(BlockReader& reader, const BlockGroup& group) {
    StagedGroup staged;
    for (const BlockLayout& block : group) {
        // Memory may come up short, as commit then fills only its start. Fields need their full
        // packed size.
        const size_t least_length = block.memory ? 1 : packed_size(block.fields);
        staged.push_back({block, state_read_block(reader, block.tag, least_length)});
    }
    return staged;
}

// Only the group's first tag decides. Once it is there, the whole group is staged; otherwise the
// result is empty, which state_read takes as absent.
StagedGroup stage_if_present(BlockReader& reader, const BlockGroup& group) {
    return state_next_is(reader, group.front().tag) ? stage(reader, group) : StagedGroup{};
}

void commit(const StagedGroup& group) {
    for (const auto& [block, payload] : group) {
        if (block.memory) state_restore_memory(block.memory, block.length, payload);
        state_read_fields(block.fields, payload);
    }
}

}  // namespace

std::vector<uint8_t> state_write() {
    // These calls come before any block is written, because write_group copies memory and fields
    // as they stand at that moment.
    srtc_store_tail();
    dsp_prepare_save();
    if (settings.sa1) sa1_store_registers();

    std::vector<uint8_t> bytes;
    write_line(bytes, OWN_SIGNATURE, 4, VERSION, '\n');
    write_rom_name(bytes);
    write_group(bytes, console_blocks());
    if (settings.sound_emulation) write_group(bytes, sound_blocks());
    if (settings.sa1) write_group(bytes, sa1_blocks());
    return bytes;
}

Outcome state_read(std::span<const uint8_t> bytes) {
    BlockReader reader = state_open_blocks(bytes, VERSION);
    // The name is not compared, so a state outlives the moving or renaming of its ROM.
    state_read_block(reader, "NAM");
    // Groups are staged in the order state_write puts them. Nothing in the machine changes until
    // the outcome has been checked, so a refused state leaves it as it was.
    const StagedGroup console = stage(reader, console_blocks());
    const StagedGroup sound = stage_if_present(reader, sound_blocks());
    const StagedGroup sa1 = stage_if_present(reader, sa1_blocks());
    if (!reader.outcome) return reader.outcome;

    // Taken before the reset and the commit, which can both change the flags. They are ORed in
    // afterwards: kept bits 0x201 and loaded flags 0x010 give 0x211.
    const uint32_t kept_cpu_flags = cpu_state.flags & CPU_FLAGS_KEPT_BY_LOAD;
    const uint32_t kept_sa1_flags = sa1_state.flags & SA1_FLAGS_KEPT_BY_LOAD;
    system_reset();
    commit(console);
    cpu_state.flags |= kept_cpu_flags;
    commit(sound);
    // Another cartridge's state must not start an SA-1 that is not there.
    if (settings.sa1 && !sa1.empty()) {
        commit(sa1);
        sa1_restore_after_load();
        sa1_state.flags |= kept_sa1_flags;
    }
    srtc_load_tail();
    if (settings.sdd1) sdd1_remap_all();  // The program counter may lie in one of its windows.
    // Comes after every commit, since it limits and rebuilds from the loaded values. Without sound
    // blocks it clears settings.sound_emulation, so a state written after that has none either.
    state_resume(!sound.empty());
    return Outcome::success();
}
