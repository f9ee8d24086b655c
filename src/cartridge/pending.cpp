#include "cartridge/battery_ram.h"
#include "cartridge/companion_files.h"
#include "cartridge/rom_loader.h"
Outcome rom_load(const std::string&) {
    return Outcome::failure("Not built yet");
}
const std::string& rom_information_line() {
    static const std::string line;
    return line;
}
void sram_clear() {}
Outcome sram_load(const std::string&) {
    return Outcome::failure("Not built yet");
}
Outcome sram_save(const std::string&) {
    return Outcome::failure("Not built yet");
}
std::string shell_rom_file_name(std::string_view) {
    return {};
}
std::string shell_srm_file_name() {
    return {};
}
