// A counting semaphore.
#pragma once

#include <cstdint>

struct Semaphore;

Semaphore* CreateSemaphoreW(int count, int maximum);
void CloseHandle(Semaphore* semaphore);

// Adds one, unless the count is at its maximum.
void ReleaseSemaphore(Semaphore* semaphore);

// Takes one. False when there was none to take in the time given.
bool WaitForSingleObject(Semaphore* semaphore, uint32_t milliseconds);
