/*
 * Both functions ignore the path and return a failure message.
 */
#include "cartridge/state/state_file.h"
Outcome state_save_file(const std::string&) {
    return Outcome::failure("Not built yet");
}
Outcome state_load_file(const std::string&) {
    return Outcome::failure("Not built yet");
}
