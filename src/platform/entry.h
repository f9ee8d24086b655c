// What the platform calls once it is ready. The application supplies it.
#pragma once

// Returns the exit code.
int shell_winmain();
