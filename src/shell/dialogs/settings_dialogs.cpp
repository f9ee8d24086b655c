// The Display, Sound and System dialogs.
#include "core/settings.h"
#include "platform/window.h"
#include "shell/application.h"
#include "shell/dialogs/dialog_frame.h"
#include "shell/dialogs/option_dialogs.h"
#include "shell/options.h"
#include "shell/resources/dialog_templates.h"
#include "shell/resources/strings.h"

namespace {

// A button that is checked when its setting has the value `checked_means`.
struct Switch {
    // A reference to the global itself, so the constant tables below can both show and change the
    // live settings.
    bool& setting;
    ControlId id;
    // False is for a control that says the opposite of its setting: Echo is checked when
    // `disable_echo` is false.
    bool checked_means = true;
};

void show_switches(Window* dialog, std::span<const Switch> switches) {
    for (const Switch& each : switches) {
        CheckDlgButton(dialog, each.id, each.setting == each.checked_means);
    }
}

// The same comparison as in `show_switches`, turned round. With Echo checked, true == false stores
// false in `disable_echo`; unchecked, false == false stores true. Two rows may share a setting, as
// the 16-bit and 8-bit buttons do: they agree as long as exactly one is checked, and otherwise the
// later row decides.
void store_switches(Window* dialog, std::span<const Switch> switches) {
    for (const Switch& each : switches) {
        each.setting = IsDlgButtonChecked(dialog, each.id) == each.checked_means;
    }
}

// `id` is the control that shows the number and `stepper` the one that is given the range. The
// sound dialog passes the same control for both.
void show_number(Window* dialog, ControlId id, uint32_t value, ControlId stepper,
                 OptionRange range) {
    SetDlgItemRange(dialog, stepper, static_cast<int>(range.lowest),
                    static_cast<int>(range.highest));
    SetDlgItemInt(dialog, id, value);
}

// For portrait the last two values choose nothing; they are there to fill the row.
constexpr struct {
    ControlId id;
    bool landscape, left, stretched;
} orientations[] = {
    {ID_PORTRAIT, false, false, false},
    {ID_LANDSCAPE_LEFT, true, true, false},
    {ID_LANDSCAPE_RIGHT, true, false, false},
    {ID_LANDSCAPE_LEFT_STRETCHED, true, true, true},
    {ID_LANDSCAPE_RIGHT_STRETCHED, true, false, true},
};

constexpr Switch display_switches[] = {
    {settings.display_frame_rate, ID_SHOW_FRAME_RATE},
    {shell_options.auto_skip, ID_AUTO_SKIP},
};

void init_display(Window* dialog) {
    for (const auto& [id, landscape, left, stretched] : orientations) {
        // Which way the display is turned, and whether the picture is stretched, matter only in
        // landscape. With `landscape` false and `landscape_left` true, the portrait row differs in
        // `left` but is still checked, through `!landscape`. A landscape row needs all three
        // values to match, so one row at most is checked.
        const bool same_way =
            left == shell_options.landscape_left && stretched == shell_options.widescreen;
        CheckDlgButton(dialog, id,
                       landscape == shell_options.landscape && (same_way || !landscape));
    }
    show_switches(dialog, display_switches);
    show_number(dialog, ID_FRAME_SKIP, shell_options.frame_skip, ID_FRAME_SKIP_UP_DOWN,
                FRAME_SKIP_RANGE);
}

void confirm_display(Window* dialog) {
    store_switches(dialog, display_switches);
    // The player can type a number that the stepper would not reach, so it is brought into range
    // here.
    shell_options.frame_skip = FRAME_SKIP_RANGE.clamp(GetDlgItemInt(dialog, ID_FRAME_SKIP));
    for (const auto& [id, landscape, left, stretched] : orientations) {
        // The checked row sets all three options together, so choosing portrait also clears
        // `landscape_left` and `widescreen`. If no row is checked, the orientation stays as it
        // was.
        if (!IsDlgButtonChecked(dialog, id)) continue;
        shell_options.landscape = landscape;
        shell_options.landscape_left = left;
        shell_options.widescreen = stretched;
    }
}

// The top is that of the stored setting, but the dialog offers nothing below 1. Silence is chosen
// with the sound switch instead.
constexpr OptionRange AUDIBLE_QUALITY_RANGE = {1, SOUND_QUALITY_RANGE.highest};

constexpr Switch sound_switches[] = {
    {settings.sound_emulation_requested, ID_SOUND_EMULATION},
    {settings.sound_sync, ID_SYNC_SOUND},
    {settings.disable_echo, ID_ECHO, false},
    {settings.stereo, ID_STEREO},
    {settings.reverse_stereo, ID_REVERSE_STEREO},
    {settings.interpolated_sound, ID_INTERPOLATE},
    {settings.envelope_height_reading, ID_ENVELOPE_HEIGHT},
    {settings.alt_sample_decode, ID_ALT_DECODE},
    {settings.fix_frequency, ID_FIX_FREQUENCY},
    {settings.sixteen_bit_sound, ID_16_BIT},
    {settings.sixteen_bit_sound, ID_8_BIT, false},
};

void init_sound(Window* dialog) {
    show_switches(dialog, sound_switches);
    show_number(dialog, ID_RATE, settings.sound_quality, ID_RATE, AUDIBLE_QUALITY_RANGE);
}

void confirm_sound(Window* dialog) {
    // Has to be read before `store_switches` writes over it.
    const bool was_requested = settings.sound_emulation_requested;
    store_switches(dialog, sound_switches);
    settings.sound_quality = static_cast<int32_t>(GetDlgItemInt(dialog, ID_RATE));

    // While the choice stands, a game that came from a state goes on as that state had it.
    if (settings.sound_emulation_requested == was_requested) return;
    // Worked out before the next line makes the two values equal. If a loaded state already had
    // sound on and the player now asks for it, `sound_emulation` is true, nothing is switched on,
    // and no message appears.
    const bool switched_on = settings.sound_emulation_requested && !settings.sound_emulation;
    settings.sound_emulation = settings.sound_emulation_requested;
    // On the title screen there is no game in progress for the message to be about.
    if (switched_on && shell_app_state != APP_TITLE) {
        MessageBoxW(STRING_SOUND_NOW_ON, MB_ICONINFORMATION);
    }
}

constexpr Switch system_switches[] = {
    {shell_options.resume_after_load_state, ID_RESUME_AFTER_LOAD},
    {shell_options.resume_after_save_state, ID_RESUME_AFTER_SAVE},
};

void init_system(Window* dialog) {
    show_switches(dialog, system_switches);
    show_number(dialog, ID_CYCLES, shell_options.cycles, ID_CYCLES_UP_DOWN, CYCLES_RANGE);
}

void confirm_system(Window* dialog) {
    store_switches(dialog, system_switches);
    shell_options.cycles = CYCLES_RANGE.clamp(GetDlgItemInt(dialog, ID_CYCLES));
    // The engine has its own copy of the number, which must follow the option for the change to
    // take effect; it gets the clamped value.
    settings.cycles_percent = static_cast<int32_t>(shell_options.cycles);
}

}  // namespace

bool ui_display_dialog_proc(const Message& message) {
    return ui_dialog_frame_proc(message, {GREY_RULE, init_display, nullptr, confirm_display});
}

bool ui_sound_dialog_proc(const Message& message) {
    return ui_dialog_frame_proc(message, {GREY_RULE, init_sound, nullptr, confirm_sound});
}

bool ui_system_dialog_proc(const Message& message) {
    return ui_dialog_frame_proc(message, {GREY_RULE, init_system, nullptr, confirm_system});
}
