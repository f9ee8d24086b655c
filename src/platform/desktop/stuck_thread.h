#pragma once

// A sound thread had to be left behind in its driver. The process must then end without the
// libraries' own tidying up, which would wait for that thread.
inline bool sound_thread_is_stuck = false;
