/*
 * Keeps the list of skins, draws the current one below the game's picture and turns touches on it
 * into joypad buttons. skin_load_files fills `skin_list`, and skin_load_bitmap decodes the entry
 * at `skin_current` into `skin_bitmap`, which drawing and hit testing both read. The bitmap must
 * be loaded again after either the list or the index changes, or touches would be looked up in
 * another skin's colours. Its upper SKIN_ROWS rows are the picture, and the rows below are a map
 * of the same layout in which a colour stands for buttons.
 */
#include "shell/skins.h"

#include <algorithm>

#include "platform/file_system.h"
#include "shell/blitters.h"
#include "shell/keys.h"
#include "shell/options.h"
#include "shell/resources/artwork.h"
#include "support/files.h"

namespace {

// Includes the two built-in skins, so at most 32 come from files.
constexpr size_t MAX_SKINS = 34;
constexpr size_t SKIN_FILE_LIMIT = 0x40000;

constexpr Rect SKIN_PLACE = {0, SHOWN_ROWS, DEVICE_WIDTH, SHOWN_ROWS + SKIN_ROWS};

// The colours of the built-in maps, which artwork/draw.py paints.
constexpr SkinColour DIRECTION_COLOURS[] = {
    {0x001F, BUTTON_UP}, {0xF800, BUTTON_DOWN}, {0xFFE0, BUTTON_LEFT}, {0x07E0, BUTTON_RIGHT}};
// RGB565, compared exactly with the bitmap's pixels. A shade that is slightly off means no button.
constexpr SkinColour FOUR_BUTTON_COLOURS[] = {
    {0xFCC0, BUTTON_B}, {0x59A0, BUTTON_A}, {0xF81F, BUTTON_Y},     {0x07FF, BUTTON_X},
    {0x9B0C, BUTTON_R}, {0x9800, BUTTON_L}, {0x42C2, BUTTON_START}, {0x9DE4, BUTTON_SELECT}};
constexpr SkinColour SIX_BUTTON_COLOURS[] = {{0x07FF, BUTTON_B}, {0x05D7, BUTTON_A},
                                             {0xFA1F, BUTTON_Y}, {0xE01C, BUTTON_X},
                                             {0x02AB, BUTTON_R}, {0x500B, BUTTON_L}};

// Leaves `bitmap_path` empty; skin_load_bitmap goes by `built_in_bitmap` instead.
void skin_add_builtin(TextView name, std::span<const uint8_t> bitmap,
                      std::span<const SkinColour> button_colours) {
    Skin skin{.name = Text(name), .built_in_bitmap = bitmap};
    skin_set_author(skin, u"Brindlefox");
    skin.colours.assign(std::begin(DIRECTION_COLOURS), std::end(DIRECTION_COLOURS));
    skin.colours.insert(skin.colours.end(), button_colours.begin(), button_colours.end());
    skin_list.push_back(std::move(skin));
}

std::optional<uint16_t> bitmap_pixel(int x, int y) {
    // Without this test, an x beyond the width would read from the next row.
    if (!Rect{0, 0, skin_bitmap.width, skin_bitmap.height}.contains({x, y})) return std::nullopt;
    return skin_bitmap.pixels[y * skin_bitmap.width + x];
}

bool is_on_skin(Point point) {
    return !shell_options.landscape && SKIN_PLACE.contains(point);
}

}  // namespace

void skin_load_files() {
    skin_list.clear();
    // The built-in skins come first, so indices 0 and 1 are fixed and the list is never empty
    // after loading.
    skin_add_builtin(u"Four Button [default]", artwork_four_button, FOUR_BUTTON_COLOURS);
    skin_add_builtin(u"Six Button [default]", artwork_six_button, SIX_BUTTON_COLOURS);

    const std::optional<Text> folder = settings_read_skins_path();
    if (!folder) return;
    // Fails when the folder already exists, which does not matter here.
    CreateDirectoryW(*folder);
    for (const Text& name : FindFilesW(*folder, u"*.txt")) {
        if (skin_list.size() == MAX_SKINS) break;
        std::vector<uint8_t> file;
        // A file that cannot be read, or is not a skin, is left out and the rest are still tried.
        if (!file_read(native_path(*folder + u'\\' + name), SKIN_FILE_LIMIT, file)) continue;
        if (auto skin = skin_parse_file(file, *folder)) skin_list.push_back(std::move(*skin));
    }
}

// `skin_current` must be a valid index, as it is not checked here.
void skin_load_bitmap() {
    const Skin& skin = skin_list[skin_current];
    skin_bitmap = skin.built_in_bitmap.empty() ? SHLoadDIBitmap(skin.bitmap_path)
                                               : DecompressImageIndirect(skin.built_in_bitmap);
}

void skin_draw_screen() {
    if (!blit_begin()) return;
    // Covers the whole display, so everything outside the skin turns black, the game's area
    // included.
    for (int y = 0; y < blit_display_props.cyHeight; ++y) {
        for (int x = 0; x < blit_display_props.cxWidth; ++x) {
            *display_pixel(x, y) =
                is_on_skin({x, y}) ? bitmap_pixel(x, y - SKIN_PLACE.top).value_or(0) : 0;
        }
    }
    blit_end();
}

// True only when the point means a button. `press` is false for a release, which frees the buttons
// under the given point, so it needs a point of the same colour as the press.
bool skin_hit_test(Point point, bool press) {
    if (!is_on_skin(point)) return false;
    // Adding SKIN_ROWS moves from the picture to the map: a touch 10 rows below the skin's top
    // reads row SKIN_ROWS + 10.
    const auto colour = bitmap_pixel(point.x, point.y - SKIN_PLACE.top + SKIN_ROWS);
    if (!colour) return false;
    const auto& colours = skin_list[skin_current].colours;
    // If a colour is listed twice, the first entry counts.
    const auto line = std::ranges::find(colours, *colour, &SkinColour::colour);
    if (line == colours.end()) return false;
    joypad_change(line->buttons, press);
    return true;
}
