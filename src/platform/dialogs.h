// Modal dialogs, built from tables of controls.
#pragma once

#include <cstdint>
#include <span>

#include "platform/messages.h"
#include "platform/text.h"

enum ControlKind {
    CONTROL_HEADING,
    CONTROL_LABEL,
    CONTROL_BUTTON,
    CONTROL_OWNER_DRAWN_BUTTON,
    CONTROL_CHECK_BOX,
    CONTROL_RADIO_BUTTON,  // those of one dialog are one group
    CONTROL_EDIT,
    CONTROL_NUMBER_EDIT,
    CONTROL_UP_DOWN,  // steps the number edit that comes before it
    CONTROL_TRACK_BAR,
    CONTROL_TEXT_PAGE,  // several centred lines that can be scrolled but not changed
};

// Places and sizes are in dialog units: a quarter of a character across, an eighth down.
struct Control {
    ControlKind kind;
    uint32_t id;
    TextView text;
    int x, y, width, height;
    bool disabled;
};

struct DialogTemplate {
    TextView caption;
    std::span<const Control> controls;
};

// Returns after `EndDialog`, or as soon as the program has been asked to close.
void DialogBoxIndirectW(const DialogTemplate& layout, WindowProcedure procedure);
void EndDialog(Window* dialog);

// Gives the dialog the whole screen, and a title bar with a button that sends IDOK.
void SHInitDialog(Window* dialog, TextView done_text);

Window* GetDlgItem(Window* dialog, uint32_t id);

// While the hardware keys are open (see `GXOpenInput`), `procedure` is offered those that are
// pressed on the control, in the dialog's name and before they can have any other meaning.
void SubclassDlgItem(Window* dialog, uint32_t id, WindowProcedure procedure);

void SetDlgItemTextW(Window* dialog, uint32_t id, TextView text);

void CheckDlgButton(Window* dialog, uint32_t id, bool checked);
bool IsDlgButtonChecked(Window* dialog, uint32_t id);

// The number in an edit, or the position of a track bar.
void SetDlgItemInt(Window* dialog, uint32_t id, uint32_t value);
uint32_t GetDlgItemInt(Window* dialog, uint32_t id);

// Of an up-down control or a track bar.
void SetDlgItemRange(Window* dialog, uint32_t id, int lowest, int highest);
