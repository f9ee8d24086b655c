/*
 * Lays out the six option dialogs as constant tables, one row for each control: kind, id, text,
 * left, top, width, height and, where needed, a flag that disables it. The tables are private to
 * this file. The templates at the end pair each table with a window title, and other code reaches
 * the layouts through those. A row's id is the link to the dialog's procedure, so a control whose
 * id is ID_NONE keeps the text and state given here.
 */
#include "shell/resources/dialog_templates.h"

namespace {

// Gives the trailing flag of a row a readable name. Rows without it leave that member at its
// default.
constexpr bool DISABLED = true;

// The arrows carry no text because an owner-drawn button gets its face from the dialog's code.
// They sit at the two edges, 2 to 23 and 134 to 155, and leave the middle free.
constexpr Control skin_chooser_controls[] = {
    {CONTROL_HEADING, ID_NONE, u"Skin Chooser", 5, 3, 135, 9},
    {CONTROL_OWNER_DRAWN_BUTTON, ID_PREVIOUS_SKIN, u"", 2, 96, 21, 18},
    {CONTROL_OWNER_DRAWN_BUTTON, ID_NEXT_SKIN, u"", 134, 96, 21, 18},
};

// Two columns of pairs, a button and the label for its key. Buttons start at 9 and 82, their
// labels at 47 and 120, and rows are 18 apart: the third row is at 21 + 2 * 18 = 57, with its
// labels 3 lower at 60 to line up with the button text. Each of these labels has an id so that its
// text can be changed while the dialog is open.
constexpr Control buttons_controls[] = {
    {CONTROL_HEADING, ID_NONE, u"Buttons", 5, 3, 135, 9},
    {CONTROL_BUTTON, ID_UP, u"Up", 9, 21, 30, 14},
    {CONTROL_LABEL, ID_UP_KEY, u"0x25", 47, 24, 24, 8},
    {CONTROL_BUTTON, ID_DOWN, u"Down", 82, 21, 30, 14},
    {CONTROL_LABEL, ID_DOWN_KEY, u"0xc1", 120, 24, 24, 8},
    {CONTROL_BUTTON, ID_LEFT, u"Left", 9, 39, 30, 14},
    {CONTROL_LABEL, ID_LEFT_KEY, u"0x25", 47, 42, 24, 8},
    {CONTROL_BUTTON, ID_RIGHT, u"Right", 82, 39, 30, 14},
    {CONTROL_LABEL, ID_RIGHT_KEY, u"0xc1", 120, 42, 24, 8},
    {CONTROL_BUTTON, ID_B, u"B", 9, 57, 30, 14},
    {CONTROL_LABEL, ID_B_KEY, u"0x25", 47, 60, 24, 8},
    {CONTROL_BUTTON, ID_A, u"A", 82, 57, 30, 14},
    {CONTROL_LABEL, ID_A_KEY, u"0xc1", 120, 60, 24, 8},
    {CONTROL_BUTTON, ID_Y, u"Y", 9, 75, 30, 14},
    {CONTROL_LABEL, ID_Y_KEY, u"0x25", 47, 78, 24, 8},
    {CONTROL_BUTTON, ID_X, u"X", 82, 75, 30, 14},
    {CONTROL_LABEL, ID_X_KEY, u"0xc1", 120, 78, 24, 8},
    {CONTROL_BUTTON, ID_START, u"Start", 9, 93, 30, 14},
    {CONTROL_LABEL, ID_START_KEY, u"0x25", 47, 96, 24, 8},
    {CONTROL_BUTTON, ID_SELECT, u"Select", 82, 93, 30, 14},
    {CONTROL_LABEL, ID_SELECT_KEY, u"0xc1", 120, 96, 24, 8},
    {CONTROL_BUTTON, ID_L, u"L", 9, 111, 30, 14},
    {CONTROL_LABEL, ID_L_KEY, u"0x25", 47, 114, 24, 8},
    {CONTROL_BUTTON, ID_R, u"R", 82, 111, 30, 14},
    {CONTROL_LABEL, ID_R_KEY, u"0xc1", 120, 114, 24, 8},
    {CONTROL_LABEL, ID_NONE, u"Select the SNES function and then press the Hardware Button to set",
     10, 134, 138, 18},
};

// The text page starts empty, so its contents have to be supplied through ID_CREDITS.
constexpr Control credits_controls[] = {
    {CONTROL_HEADING, ID_NONE, u"Credits", 5, 3, 135, 9},
    {CONTROL_TEXT_PAGE, ID_CREDITS, u"", 0, 15, 157, 154},
};

// The five radio buttons are one choice that covers two settings, the side and the stretching.
// They are listed in reading order, which is not the order of their ids: ID_LANDSCAPE_RIGHT is
// 1073 but stands above its stretched form, 1072. The arrows of the frame skip begin at 93, where
// the number field ends (69 + 24).
constexpr Control display_controls[] = {
    {CONTROL_HEADING, ID_NONE, u"Display Settings", 5, 3, 149, 9},
    {CONTROL_RADIO_BUTTON, ID_PORTRAIT, u"Portrait", 11, 16, 74, 10},
    {CONTROL_RADIO_BUTTON, ID_LANDSCAPE_LEFT, u"Landscape Left", 11, 26, 74, 10},
    {CONTROL_RADIO_BUTTON, ID_LANDSCAPE_LEFT_STRETCHED, u"Landscape Left Stretched", 11, 36, 104,
     10},
    {CONTROL_RADIO_BUTTON, ID_LANDSCAPE_RIGHT, u"Landscape Right", 11, 46, 74, 10},
    {CONTROL_RADIO_BUTTON, ID_LANDSCAPE_RIGHT_STRETCHED, u"Landscape Right Stretched", 11, 56, 110,
     10},
    {CONTROL_CHECK_BOX, ID_SHOW_FRAME_RATE, u"Show FrameRate", 11, 80, 135, 10},
    {CONTROL_CHECK_BOX, ID_AUTO_SKIP, u"Auto Frame Skip", 11, 93, 135, 10, DISABLED},
    {CONTROL_LABEL, ID_NONE, u"Max Frameskip:", 11, 115, 55, 8},
    {CONTROL_NUMBER_EDIT, ID_FRAME_SKIP, u"", 69, 114, 24, 12},
    {CONTROL_UP_DOWN, ID_FRAME_SKIP_UP_DOWN, u"", 93, 114, 23, 12},
};

// The eight boxes at 24 are indented under Sound Emulation at 11 to show that they belong to it.
// That is appearance only: nothing in the table disables them when sound is off.
constexpr Control sound_controls[] = {
    {CONTROL_HEADING, ID_NONE, u"Audio Settings", 5, 3, 135, 9},
    {CONTROL_CHECK_BOX, ID_SOUND_EMULATION, u"Sound Emulation", 11, 17, 135, 10},
    {CONTROL_CHECK_BOX, ID_SYNC_SOUND, u"Sync Sound", 24, 27, 102, 10},
    {CONTROL_CHECK_BOX, ID_ECHO, u"Enable Echo", 24, 37, 102, 10},
    {CONTROL_CHECK_BOX, ID_STEREO, u"Stereo", 24, 47, 102, 10},
    {CONTROL_CHECK_BOX, ID_REVERSE_STEREO, u"Reverse Stereo", 24, 57, 102, 10},
    {CONTROL_CHECK_BOX, ID_INTERPOLATE, u"Interpolate Sound", 24, 67, 102, 10},
    {CONTROL_CHECK_BOX, ID_ENVELOPE_HEIGHT, u"Envelope Height Reading", 24, 77, 102, 10},
    {CONTROL_CHECK_BOX, ID_ALT_DECODE, u"Alt Sound Decode", 24, 87, 102, 10},
    {CONTROL_CHECK_BOX, ID_FIX_FREQUENCY, u"Fix Frequency", 24, 97, 102, 10},
    {CONTROL_HEADING, ID_NONE, u"Audio Quality", 11, 108, 75, 9},
    {CONTROL_RADIO_BUTTON, ID_16_BIT, u"16 bit", 11, 116, 45, 10},
    {CONTROL_RADIO_BUTTON, ID_8_BIT, u"8 Bit", 11, 126, 50, 10},
    {CONTROL_LABEL, ID_NONE, u"Rate", 11, 143, 16, 8},
    {CONTROL_TRACK_BAR, ID_RATE, u"", 24, 139, 126, 19},
    {CONTROL_LABEL, ID_NONE, u"Low", 24, 157, 14, 8},
    {CONTROL_LABEL, ID_NONE, u"High", 132, 157, 16, 8},
};

// All four controls for the freeze folder start disabled, which leaves the cycles and the two
// resume boxes to work with.
constexpr Control system_controls[] = {
    {CONTROL_HEADING, ID_NONE, u"Settings", 5, 3, 135, 9},
    {CONTROL_LABEL, ID_NONE, u"Freeze File Directory", 11, 19, 119, 8, DISABLED},
    {CONTROL_EDIT, ID_FREEZE_FOLDER, u"", 11, 29, 114, 12, DISABLED},
    {CONTROL_BUTTON, ID_BROWSE_FREEZE_FOLDER, u"...", 128, 29, 18, 12, DISABLED},
    {CONTROL_CHECK_BOX, ID_USE_FREEZE_FOLDER, u"Use Folder for files", 11, 45, 119, 10, DISABLED},
    {CONTROL_LABEL, ID_NONE, u"Cycles Percent", 11, 70, 50, 8},
    {CONTROL_NUMBER_EDIT, ID_CYCLES, u"", 65, 69, 24, 12},
    {CONTROL_UP_DOWN, ID_CYCLES_UP_DOWN, u"", 88, 69, 23, 12},
    {CONTROL_CHECK_BOX, ID_RESUME_AFTER_LOAD, u"Autoresume after LoadState", 11, 90, 119, 10},
    {CONTROL_CHECK_BOX, ID_RESUME_AFTER_SAVE, u"Autoresume after SaveState", 11, 103, 119, 10},
};

}  // namespace

// A const object at namespace scope is private to its file unless it was declared extern before.
// The header's declarations do that, so it must stay included here.
const DialogTemplate skin_chooser_dialog = {u"Options", skin_chooser_controls};
const DialogTemplate buttons_dialog = {u"Options", buttons_controls};
const DialogTemplate credits_dialog = {u"Options", credits_controls};
// The only one of the six whose window title is not plain "Options".
const DialogTemplate display_dialog = {u"Display Options", display_controls};
const DialogTemplate sound_dialog = {u"Options", sound_controls};
const DialogTemplate system_dialog = {u"Options", system_controls};
