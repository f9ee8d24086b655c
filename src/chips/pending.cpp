#include "chips/c4/c4.h"
#include "chips/dsp1/dsp1.h"
#include "chips/sdd1/sdd1.h"
#include "chips/srtc/srtc.h"
#include "chips/superfx/superfx.h"
void fx_init_default() {}
uint8_t fx_read_register(uint16_t) {
    return 0;
}
void fx_write_register(uint8_t, uint16_t) {}
void dsp1_reset() {}
uint8_t dsp1_read(uint16_t) {
    return 0;
}
void dsp1_write(uint8_t, uint16_t) {}
void c4_map_ram() {}
void c4_write_command(uint8_t) {}
void srtc_reset() {}
void srtc_reset_protocol() {}
uint8_t srtc_read() {
    return 0;
}
void srtc_write(uint8_t) {}
void srtc_store_tail() {}
void srtc_load_tail() {}
void sdd1_reset() {}
void sdd1_map_region(unsigned, unsigned) {}
void sdd1_remap_all() {}
void sdd1_note_transfer(const DmaChannel&) {}
