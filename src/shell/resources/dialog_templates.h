// The six dialogs' layouts, and the controls that their procedures need to name.
#pragma once

#include "platform/dialogs.h"

// A number has to be unique only within its own dialog, and some are used twice: 1007 is both
// ID_PREVIOUS_SKIN and ID_INTERPOLATE. Two dialogs therefore cannot share one switch over these
// ids.
enum ControlId : uint32_t {
    // For controls that no code looks up. Several rows of a dialog may have it.
    ID_NONE = 0,

    ID_PREVIOUS_SKIN = 1007,
    ID_NEXT_SKIN = 1009,

    // The twelve buttons count up to 1039, right before the labels, so there is no room for a
    // thirteenth.
    ID_UP = 1028,
    ID_DOWN,
    ID_LEFT,
    ID_RIGHT,
    ID_B,
    ID_A,
    ID_Y,
    ID_X,
    ID_START,
    ID_SELECT,
    ID_L,
    ID_R,
    // Labels are numbered down the left column, then down the right, unlike the buttons. No fixed
    // offset joins them: Up is 1028 and 1040, Down 1029 and 1046.
    ID_UP_KEY = 1040,
    ID_LEFT_KEY,
    ID_B_KEY,
    ID_Y_KEY,
    ID_START_KEY,
    ID_L_KEY,
    ID_DOWN_KEY,
    ID_RIGHT_KEY,
    ID_A_KEY,
    ID_X_KEY,
    ID_SELECT_KEY,
    ID_R_KEY,

    ID_CREDITS = 1056,

    ID_FRAME_SKIP = 1053,
    ID_FRAME_SKIP_UP_DOWN = 1055,
    ID_AUTO_SKIP = 1065,
    ID_PORTRAIT = 1069,
    ID_LANDSCAPE_LEFT = 1070,
    ID_LANDSCAPE_LEFT_STRETCHED = 1071,
    ID_LANDSCAPE_RIGHT_STRETCHED = 1072,
    ID_LANDSCAPE_RIGHT = 1073,
    ID_SHOW_FRAME_RATE = 1080,

    ID_SOUND_EMULATION = 1002,
    ID_ECHO = 1003,
    ID_SYNC_SOUND = 1004,
    ID_REVERSE_STEREO = 1005,
    ID_STEREO = 1006,
    ID_INTERPOLATE = 1007,
    ID_ALT_DECODE = 1008,
    ID_ENVELOPE_HEIGHT = 1009,
    ID_FIX_FREQUENCY = 1010,
    ID_16_BIT = 1059,
    ID_8_BIT = 1060,
    ID_RATE = 1061,

    ID_CYCLES = 1067,
    ID_CYCLES_UP_DOWN = 1068,
    ID_FREEZE_FOLDER = 1076,
    ID_BROWSE_FREEZE_FOLDER = 1077,
    ID_RESUME_AFTER_LOAD = 1078,
    ID_RESUME_AFTER_SAVE = 1079,
    ID_USE_FREEZE_FOLDER = 1081,
};

extern const DialogTemplate skin_chooser_dialog;
extern const DialogTemplate buttons_dialog;
extern const DialogTemplate credits_dialog;
extern const DialogTemplate display_dialog;
extern const DialogTemplate sound_dialog;
extern const DialogTemplate system_dialog;
