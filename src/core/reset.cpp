#include <algorithm>

#include "chips/c4/c4.h"
#include "chips/dsp1/dsp1.h"
#include "chips/sdd1/sdd1.h"
#include "chips/srtc/srtc.h"
#include "chips/superfx/superfx.h"
#include "core/cpu.h"
#include "core/dma.h"
#include "core/machine.h"
#include "core/ppu.h"
#include "core/settings.h"
#include "core/sound_ports.h"
#include "sa1/sa1.h"
#include "sound/apu.h"

void system_reset() {
    constexpr uint8_t POWER_ON_RAM = 0x55;
    sa1_settle();  // before its memories and registers are cleared

    if (settings.superfx) fx_init_default();
    std::fill_n(memory_map.io_image, IO_IMAGE_SIZE, uint8_t{0});
    std::fill_n(memory_map.vram, VRAM_SIZE, uint8_t{0});
    std::fill_n(memory_map.ram, RAM_SIZE, POWER_ON_RAM);
    if (settings.sa1) sa1_reset_maps();
    cpu_reset();
    ppu_reset();  // This fills the register image, so whatever else has registers must follow it.
    if (settings.superfx) fx_clear_status();
    srtc_reset_protocol();
    if (settings.sdd1) sdd1_reset();
    dma_reset();
    apu_reset();
    sound_ports_reset();
    dsp1_reset();
    sa1_reset_registers();
    if (settings.c4) c4_map_ram();
}
