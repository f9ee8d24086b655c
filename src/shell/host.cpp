// The engine's small requests. The larger ones are served by the files named for them.
#include "core/host.h"

#include "platform/clock.h"
#include "platform/file_system.h"
#include "shell/blitters.h"

void host_show_frame() {
    blit_frame();
}

uint32_t host_tick_count() {
    return GetTickCount();
}

const char* host_sa1_log_path() {
    static const std::string path = native_path(u"\\sa1.log");
    return path.c_str();
}
