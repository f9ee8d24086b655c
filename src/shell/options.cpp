/*
 * Keeps the player's options in the registry between runs. Tables tie each value's name to the
 * variable it belongs to, and loading and saving walk the same tables, so a new row is both read
 * and written. Values go straight into the shared `settings`, `shell_options` and portrait key
 * table. Loading does not start the sound or choose the active key table: the callers see to what
 * follows from a changed value.
 */
#include "shell/options.h"

#include "core/host.h"
#include "core/settings.h"
#include "platform/registry.h"
#include "shell/keys.h"

namespace {

constexpr TextView LAST_OPEN_DIR = u"LastOpenDir";

// The names are what is looked up in the registry, so a renamed row no longer finds the player's
// stored choice and falls back to the default.
constexpr struct {
    TextView name;
    bool& target;
    bool fallback;
} switches[] = {
    {u"Landscape", shell_options.landscape, false},
    {u"LandscapeLeft", shell_options.landscape_left, true},
    {u"AutoSkip", shell_options.auto_skip, true},
    {u"Widescreen", shell_options.widescreen, false},
    // The player's choice, which a loaded state may overrule until the next reset.
    {u"SoundEmulation", settings.sound_emulation_requested, false},
    {u"SixteenBitSound", settings.sixteen_bit_sound, false},
    {u"ResumeAfterLoadState", shell_options.resume_after_load_state, true},
    {u"ResumeAfterSaveState", shell_options.resume_after_save_state, true},
    {u"DisplayFrameRate", settings.display_frame_rate, false},
    {u"DisableSoundEcho", settings.disable_echo, true},
    {u"Stereo", settings.stereo, false},
    {u"ReverseStereo", settings.reverse_stereo, false},
    {u"SoundSync", settings.sound_sync, true},
    {u"InterpolatedSound", settings.interpolated_sound, false},
    {u"FixFrequency", settings.fix_frequency, false},
    {u"AltSampleDecode", settings.alt_sample_decode, false},
    {u"SoundEnvelopeHeightReading", settings.envelope_height_reading, false},
};

struct NumberValue {
    TextView name;
    uint32_t fallback;
    OptionRange range;
};
constexpr NumberValue FRAME_SKIP = {u"FrameSkip", 5, FRAME_SKIP_RANGE};
constexpr NumberValue CYCLES = {u"Cycles", 100, CYCLES_RANGE};
constexpr NumberValue SOUND_QUALITY = {u"SoundQuality", 1, SOUND_QUALITY_RANGE};

// Of two buttons stored with the same key, the later one gets it.
constexpr struct {
    TextView name;
    JoypadButton button;
} key_values[] = {
    {u"SNES up", BUTTON_UP},         {u"SNES down", BUTTON_DOWN}, {u"SNES left", BUTTON_LEFT},
    {u"SNES right", BUTTON_RIGHT},   {u"SNES A", BUTTON_A},       {u"SNES B", BUTTON_B},
    {u"SNES X", BUTTON_X},           {u"SNES Y", BUTTON_Y},       {u"SNES start", BUTTON_START},
    {u"SNES select", BUTTON_SELECT}, {u"SNES L", BUTTON_L},       {u"SNES R", BUTTON_R},
};

OpenKey settings_open_key() {
    // Opens the key, or creates it if it is not there yet, so a first run needs no special case.
    return RegCreateKeyExW(u"SOFTWARE\\Apps\\Wexdal");
}

// A value that cannot be read gives the fallback, and the caller is not told which of the two it
// got.
uint32_t settings_read_dword(const OpenKey& key, TextView name, uint32_t fallback) {
    uint32_t value = 0;
    return RegQueryValueExW(key, name, value) ? value : fallback;
}

uint32_t read_number(const OpenKey& key, const NumberValue& value) {
    // Numbers from the registry are not taken as they are: one outside the range is brought to its
    // nearer end.
    return value.range.clamp(settings_read_dword(key, value.name, value.fallback));
}

std::optional<Text> read_text(TextView name) {
    Text text;
    // An empty text counts as none, so callers have just one case to deal with.
    if (!RegQueryValueExW(settings_open_key(), name, text) || text.empty()) return std::nullopt;
    return text;
}

}  // namespace

void settings_load() {
    const OpenKey key = settings_open_key();
    // Has no value in the registry: it is turned on again at every load.
    settings.transparency = true;
    for (const auto& value : switches) {
        // Any number other than 0 means true.
        value.target = settings_read_dword(key, value.name, value.fallback) != 0;
    }
    shell_options.frame_skip = read_number(key, FRAME_SKIP);
    shell_options.cycles = read_number(key, CYCLES);
    settings.sound_quality = static_cast<int32_t>(read_number(key, SOUND_QUALITY));

    const KeyTable defaults = keys_load_gapi_defaults();
    for (const auto& [name, button] : key_values) {
        // `KEY_CODE_COUNT` is one more than the highest code, so as a fallback it marks a button
        // that has nothing stored.
        const uint32_t stored = settings_read_dword(key, name, KEY_CODE_COUNT);
        // A stored 38 puts the button on key 38. With nothing stored, 256 fails the test and the
        // device's default key is used, or entry 0 if the device has none, as for L and R. A
        // stored 0 passes the test, so a button that was left without a key stays without one and
        // does not get its default back.
        keys_portrait_table[stored < KEY_CODE_COUNT ? stored : keys_find_index(defaults, button)] =
            button;
    }
}

void settings_save() {
    const OpenKey key = settings_open_key();
    for (const auto& value : switches) RegSetValueExW(key, value.name, value.target);
    RegSetValueExW(key, FRAME_SKIP.name, shell_options.frame_skip);
    RegSetValueExW(key, CYCLES.name, shell_options.cycles);
    RegSetValueExW(key, SOUND_QUALITY.name, static_cast<uint32_t>(settings.sound_quality));
    for (const auto& [name, button] : key_values) {
        // The table runs from key to button but the registry from button to key, hence the search.
        // A button without a key is written as `NO_KEY`.
        RegSetValueExW(key, name, keys_find_index(keys_portrait_table, button));
    }
}

Text settings_read_last_dir() {
    // With nothing stored the result is an empty text, not a failure.
    return read_text(LAST_OPEN_DIR).value_or(Text());
}

void settings_write_last_dir(TextView path) {
    RegSetValueExW(settings_open_key(), LAST_OPEN_DIR, path);
}

std::optional<Text> settings_read_skins_path() {
    // This value is only read here; `settings_save` does not write it.
    return read_text(u"Skins Path");
}
