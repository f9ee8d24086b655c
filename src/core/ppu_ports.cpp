/*
 * Moves bytes between the CPU's data ports and the video and work memories, stepping each port's
 * own address along the way. For VRAM, the palette and OAM, a value that differs from the stored
 * one is announced to the renderer before it is stored, and what is derived from it is then
 * renewed: tile states, screen colours or decoded sprites. These ports hold words, so an address
 * moves on after one particular half, picked by the VRAM increment setting or by a phase flag.
 */
#include "core/ppu_ports.h"

#include <algorithm>
#include <utility>

#include "core/io_registers.h"
#include "core/ppu.h"
#include "render/renderer.h"
#include "support/bytes.h"

namespace {

constexpr unsigned OAM_WORDS = OAM_SIZE / 2;
constexpr unsigned OAM_HIGH_TABLE = 4 * SPRITE_COUNT;

// Remapping rotates the address's low bits, so that the rows of a bitmap land in the right tiles.
uint32_t remapped(uint16_t word) {
    if (ppu.vram_remap_count == 0) return word;
    const uint32_t low = word & ppu.vram_remap_mask;
    // With a count of 32, a shift of 5 and a mask of 255, word 33 becomes (33 & 31) * 8 + (33 >>
    // 5) = 9. Bits above the mask stay as they are.
    return (word - low) + (low & (ppu.vram_remap_count - 1)) * 8 + (low >> ppu.vram_remap_shift);
}

uint32_t vram_byte(uint32_t word, bool high) {
    return (2 * word + high) % VRAM_SIZE;
}

template <size_t TILES>
void make_stale(std::array<TileState, TILES>& states, uint32_t first_byte, uint32_t last_byte) {
    constexpr uint32_t TILE_BYTES = VRAM_SIZE / TILES;
    // Both ends are inclusive, so one byte is passed as the same address twice. The index is not
    // checked: last_byte must lie below VRAM_SIZE.
    for (uint32_t tile = first_byte / TILE_BYTES; tile <= last_byte / TILE_BYTES; ++tile) {
        states[tile] = TILE_STALE;
    }
}

inline void make_tiles_stale(uint32_t first_byte, uint32_t last_byte) {
    make_stale(ppu_runtime.tile_state_2bpp, first_byte, last_byte);
    make_stale(ppu_runtime.tile_state_4bpp, first_byte, last_byte);
    make_stale(ppu_runtime.tile_state_8bpp, first_byte, last_byte);
    ppu_runtime.vram_changed = true;
}

inline void write_vram(uint8_t value, bool high) {
    const uint32_t address = vram_byte(remapped(ppu.vram_address), high);
    if (memory_map.vram[address] != value) {
        // Held lines were run with the old byte in place, so they are drawn before it is
        // overwritten.
        gfx_draw_held_lines();
        gfx_note_memory_change();
    }
    memory_map.vram[address] = value;
    make_tiles_stale(address, address);
    if (high == ppu.vram_inc_on_high) ppu.vram_address += ppu.vram_increment;
}

// The port fetches ahead, so after the first read it is one word behind its address.
uint8_t read_vram(bool high) {
    // The word is settled before the address moves. From 0x100 in steps of 1, successive reads
    // take words 0x100, 0x100 and 0x101.
    const uint32_t word =
        ppu_runtime.vram_first_read ? ppu.vram_address : remapped(ppu.vram_address - 1);
    if (high == ppu.vram_inc_on_high) {
        ppu.vram_address += ppu.vram_increment;
        // Cleared only by the half that advances, so both halves of the first word come from the
        // same place.
        ppu_runtime.vram_first_read = false;
    }
    return memory_map.vram[vram_byte(word, high)];
}

// Each sprite has four bytes in the low table...
void decode_sprite_byte(SpriteRegisters& sprite, unsigned index, uint8_t value) {
    switch (index) {
    case 0: set_byte(sprite.x, 0, value); break;
    case 1: sprite.y = value; break;
    case 2: set_byte(sprite.name, 0, value); break;
    default:
        // A value of 0x6B gives name bit 8 set, palette 5, priority 2 and a horizontal flip.
        set_byte(sprite.name, 1, value & 1);
        sprite.palette = value >> 1 & 7;
        sprite.priority = value >> 4 & 3;
        sprite.hflip = value & 0x40;
        sprite.vflip = value & 0x80;
    }
}

// ...and two bits in the high table: the sign of X, and which of the two sizes it has.
void decode_high_table_byte(unsigned index, unsigned bits) {
    // Byte 3 of the high table covers sprites 12 to 15, the lowest two bits first.
    for (SpriteRegisters& sprite : std::span(ppu.obj).subspan(4 * index, 4)) {
        set_byte(sprite.x, 1, bits & 1 ? 0xFF : 0);
        sprite.big = bits & 2;
        bits >>= 2;
    }
}

uint8_t& next_wram_byte() {
    const uint32_t address = ppu.wram_port_address % RAM_SIZE;
    ppu.wram_port_address = (address + 1) % RAM_SIZE;
    return memory_map.ram[address];
}

}  // namespace

void ppu_vram_write_low(uint8_t value) {
    write_vram(value, false);
}

void ppu_vram_write_high(uint8_t value) {
    write_vram(value, true);
}

uint8_t ppu_vram_read_low() {
    return read_vram(false);
}

uint8_t ppu_vram_read_high() {
    return read_vram(true);
}

bool ppu_vram_write_block(std::span<const uint8_t> bytes) {
    const bool sequential =
        ppu.vram_inc_on_high && ppu.vram_increment == 1 && ppu.vram_remap_count == 0;
    const uint32_t start = vram_byte(ppu.vram_address, false);
    // The copy does not wrap, so a block must end within VRAM. An empty one has no last byte to
    // mark.
    if (!sequential || bytes.empty() || bytes.size() > VRAM_SIZE - start) return false;
    if (!std::ranges::equal(bytes, std::span(memory_map.vram + start, bytes.size()))) {
        gfx_note_memory_change();
        std::ranges::copy(bytes, memory_map.vram + start);
    }
    make_tiles_stale(start, start + bytes.size() - 1);
    // An odd last byte is a low half, which does not advance the address: 5 bytes move it by 2
    // words.
    ppu.vram_address += bytes.size() / 2;
    return true;
}

void ppu_cgram_write(uint8_t value) {
    const uint8_t index = ppu.cgram_address;
    uint16_t colour = ppu.cgram[index];
    set_byte(colour, ppu.cgram_high_phase, value);
    // Masked before the comparison, so a write that differs only in bit 15 counts as no change.
    colour &= 0x7FFF;
    if (colour != ppu.cgram[index]) {
        gfx_flush_lines();
        gfx_note_memory_change();
        ppu.cgram[index] = colour;
        ppu_runtime.colour_table[index] = ppu_screen_colour(colour);
    }
    if (std::exchange(ppu.cgram_high_phase, !ppu.cgram_high_phase)) ++ppu.cgram_address;
}

uint8_t ppu_cgram_read() {
    const bool high = std::exchange(ppu.cgram_read_phase, !ppu.cgram_read_phase);
    return high ? high_byte(ppu.cgram[ppu.cgram_address++])
                : low_byte(ppu.cgram[ppu.cgram_address]);
}

void ppu_oam_write(uint8_t value) {
    if (ppu.oam_address >= OAM_WORDS) return;
    const unsigned high = ppu.oam_phase & 1;
    const unsigned index = 2 * ppu.oam_address + high;
    if (value != ppu.oam_data[index]) {
        gfx_flush_lines();
        gfx_note_memory_change();
        ppu.oam_data[index] = value;
        ppu_runtime.obj_changed = true;
        if (index < OAM_HIGH_TABLE) {
            // Word 5, high half, is index 11: byte 3 of sprite 2.
            decode_sprite_byte(ppu.obj[index / 4], index % 4, value);
        } else {
            decode_high_table_byte(index - OAM_HIGH_TABLE, value);
        }
    }
    // Only bit 0 flips, because bit 1 is the new-address mark that write_oam_address_high tests.
    ppu.oam_phase ^= 1;
    ppu.oam_address += high;
    memory_map.io_image[OAMDATA] = value;
}

uint8_t ppu_oam_read() {
    const bool high = std::exchange(ppu.oam_read_phase, !ppu.oam_read_phase);
    const uint8_t value =
        ppu.oam_address < OAM_WORDS ? ppu.oam_data[2 * ppu.oam_address + high] : 0;
    if (high && ++ppu.oam_address >= OAM_WORDS) ppu.oam_address = 0;
    return value;
}

void ppu_wram_port_write(uint8_t value) {
    next_wram_byte() = value;
    memory_map.io_image[WMDATA] = value;
}

uint8_t ppu_wram_port_read() {
    return next_wram_byte();
}
