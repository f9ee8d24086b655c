// Time that only ever runs forward.
#pragma once

#include <cstdint>

int64_t QueryPerformanceCounter();
int64_t QueryPerformanceFrequency();  // counts in a second

uint32_t GetTickCount();  // milliseconds

void Sleep(uint32_t milliseconds);
