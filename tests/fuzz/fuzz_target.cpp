// libFuzzer's entry points.
#include "fuzz/fuzz_target.h"

#include <cstdlib>
#include <string>

#include "core/settings.h"
#include "headless_host.h"
#include "support/diagnostics.h"
#include "support/files.h"

namespace {

// New memories for each input would cost more than trying it. Loading a cartridge resets the rest.
void start_afresh() {
    static const EmulatorSettings at_start = [] {
        if (!headless_init(true)) std::abort();
        return settings;
    }();
    settings = at_start;
}

}  // namespace

const TemporaryFolder& fuzz_folder() {
    static const TemporaryFolder folder;
    return folder;
}

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    diagnostic_streams = {nullptr, nullptr};
    if (const char* folder = std::getenv("BRINDLEFOX_SEED_FOLDER")) {
        start_afresh();
        int number = 0;
        for (const Bytes& seed : fuzz_seeds()) {
            if (!file_replace(folder + ("/seed" + std::to_string(++number)), seed)) std::abort();
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    start_afresh();
    fuzz_one(ByteReader({data, size}));
    return 0;
}
