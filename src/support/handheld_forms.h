// Whether the engine takes the forms of its busiest code that suit the handheld's 32-bit ARM: the
// program counters at the top of a word, where adding wraps them within their bank, and the SA-1's
// records and lead reached through registers rather than from the code's own address. They give the
// same results as this host's forms, and the `plain` preset builds them here too, so that the tests
// reach them.
#pragma once

#ifndef BRINDLEFOX_HANDHELD_FORMS
#ifdef __arm__
#define BRINDLEFOX_HANDHELD_FORMS 1
#else
#define BRINDLEFOX_HANDHELD_FORMS 0
#endif
#endif
