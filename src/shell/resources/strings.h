// The application's texts, other than those of the menu and the dialog templates.
#pragma once

#include "platform/text.h"

// Differs from the project's name, which the error messages and credits use.
constexpr TextView STRING_CAPTION = u"Wexdal";
constexpr TextView STRING_CLASS_NAME = u"BRINDLEFOX";
constexpr TextView STRING_DONE = u"Done ";
// Drawn in the strip under the snapshot by paint_paused_screen.
constexpr TextView STRING_PAUSED = u">>> Paused <<<";

constexpr TextView STRING_VERSION = u"Wexdal 0.8 alpha 1";
// Ends its own line because the title screen appends STRING_CREDIT_LINE to it directly.
constexpr TextView STRING_BUILD = u"Build May 23 2009\n";
// Its inner line break makes the joined text three lines long.
constexpr TextView STRING_CREDIT_LINE = u"A Super NES for your pocket\nfrom the Brindlefox project";
// Shown on the title screen as the link's text.
constexpr TextView STRING_HOME_PAGE = u"README.md";
// Starts at the root, as Windows CE has no drive letters.
constexpr TextView BROWSER_PATH = u"\\Windows\\iexplore.exe";

// This part and the next end with an empty line, so that another can follow without a separator.
// The last part has no line break at its end.
constexpr TextView STRING_CREDITS_PROJECT =
    u"Brindlefox\n"
    u"A Super NES emulator for Pocket PC\n\n"
    u"The program, its artwork and the demo cartridge are the work of the Brindlefox project.\n\n";
constexpr TextView STRING_CREDITS_LIBRARIES =
    u"It is built with\n"
    u"zlib, for archives and save states\n"
    u"Qt, for the window on a desktop\n"
    u"SDL, for the sound on a desktop\n"
    u"DejaVu, for the lettering\n\n";
constexpr TextView STRING_CREDITS_TRADEMARK =
    u"Super NES is a trademark of Nintendo, which has no part in this project.";

// The compiler joins the pieces as they stand, so the space between two words has to be inside the
// quotes.
constexpr TextView STRING_SOUND_NOW_ON =
    u"Sound emulation is now enabled. You may need to reload ROM or the emulation may not work "
    u"correctly.";

constexpr TextView STRING_NO_WINDOW = u"Brindlefox failed to initialize";
constexpr TextView STRING_NO_MEMORY = u"Brindlefox needs more memory";
constexpr TextView STRING_ROM_NOT_LOADED = u"The ROM was not loaded.";
constexpr TextView STRING_PATCH_IN_PART = u"The patch was applied only up to its damage.";
constexpr TextView STRING_SRAM_NOT_SAVED = u"The battery RAM was not written.";
// The second sentence is a promise, true only while nothing writes that file afterwards.
constexpr TextView STRING_SRAM_NOT_LOADED =
    u"The battery RAM was not read. Its file will be left as it is, so this game cannot save.";
constexpr TextView STRING_STATE_NOT_SAVED = u"The state was not saved.";
constexpr TextView STRING_STATE_NOT_LOADED = u"The state was not loaded.";
