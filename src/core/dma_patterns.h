// How a transfer mode spreads bytes over neighbouring B-bus registers.
#pragma once

#include <array>
#include <cstdint>

#include "core/dma.h"
#include "core/io_registers.h"

// What is added to the channel's register for the first to the fourth byte, over and over.
using DmaPattern = std::array<uint8_t, 4>;

constexpr std::array<DmaPattern, 8> dma_patterns = {{
    {0, 0, 0, 0},
    {0, 1, 0, 1},
    {0, 0, 0, 0},
    {0, 0, 1, 1},
    {0, 1, 2, 3},
    {0, 1, 0, 1},
    {0, 0, 0, 0},
    {0, 0, 1, 1},
}};

// The bytes that HDMA moves in one line.
constexpr std::array<uint8_t, 8> hdma_unit_bytes = {1, 2, 2, 4, 4, 2, 2, 4};

// The B bus is the page of registers that begins with INIDISP. Its address has eight bits, so a
// pattern that runs past the page's end goes on at its start.
constexpr uint16_t b_bus_register(const DmaChannel& channel, uint8_t offset = 0) {
    return INIDISP + static_cast<uint8_t>(channel.b_address + offset);
}
