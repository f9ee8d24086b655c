/*
 * Turns the bytes of a skin's text file into a Skin. The whole file is decoded first, the first
 * line must carry the signature, and each later line goes to parse_line. The helpers work by
 * shortening a view that is passed by reference, so each call continues where the last one
 * stopped. Those views point into the decoded text, which must outlive them. Lines that are not
 * understood are ignored, and only a missing signature rejects the file.
 */
#include "shell/skin_file.h"

#include <algorithm>

#include "core/host.h"
#include "platform/pictures.h"

namespace {

constexpr TextView SIGNATURE = u"Brindlefox.Skin.1";
// What goes beyond this is dropped, not carried over to the next line.
constexpr size_t LONGEST_LINE = 254;

constexpr char16_t BYTE_ORDER_MARK = 0xFEFF;

// A colour line, after its "0x": the digits, any one separator, the buttons.
constexpr size_t COLOUR_DIGITS = 6;

// Names are compared whole, so "s" does not match "start". Combined directions are a convenience:
// "ne" gives the same buttons as "n+e".
constexpr struct {
    TextView name;
    uint16_t buttons;
} button_names[] = {
    {u"n", BUTTON_UP},
    {u"s", BUTTON_DOWN},
    {u"e", BUTTON_RIGHT},
    {u"w", BUTTON_LEFT},
    {u"ne", BUTTON_UP | BUTTON_RIGHT},
    {u"se", BUTTON_DOWN | BUTTON_RIGHT},
    {u"sw", BUTTON_DOWN | BUTTON_LEFT},
    {u"nw", BUTTON_UP | BUTTON_LEFT},
    {u"a", BUTTON_A},
    {u"b", BUTTON_B},
    {u"x", BUTTON_X},
    {u"y", BUTTON_Y},
    {u"l", BUTTON_L},
    {u"r", BUTTON_R},
    {u"start", BUTTON_START},
    {u"select", BUTTON_SELECT},
};

// Little-endian, unless a byte-order mark says otherwise.
Text decode_utf16(std::span<const uint8_t> bytes) {
    const bool big_endian = bytes.size() >= 2 && (bytes[0] << 8 | bytes[1]) == BYTE_ORDER_MARK;
    Text text;
    // An odd byte at the end is ignored.
    for (; bytes.size() >= 2; bytes = bytes.subspan(2)) {
        // The flag serves as an index. For little-endian text the high byte is bytes[1], so 41 00
        // becomes 0x0041, "A".
        text += static_cast<char16_t>(bytes[!big_endian] << 8 | bytes[big_endian]);
    }
    // The mark would otherwise stand before the signature and make the comparison fail.
    if (text.starts_with(BYTE_ORDER_MARK)) text.erase(0, 1);
    return text;
}

// Changes ASCII letters only.
char16_t lower(char16_t letter) {
    return letter >= u'A' && letter <= u'Z' ? letter - u'A' + u'a' : letter;
}

bool equal_ignoring_case(TextView one, TextView other) {
    return std::ranges::equal(one, other, {}, lower, lower);
}

// Takes `key` off the front of `text`, if it is there.
bool take_key(TextView& text, TextView key) {
    // A text shorter than the key just compares unequal. On failure `text` is untouched, which
    // lets parse_line try one key after another.
    if (!equal_ignoring_case(text.substr(0, key.size()), key)) return false;
    text.remove_prefix(key.size());
    return true;
}

// Takes the first `length` characters, or all that there are, and the separator after them.
TextView take_field(TextView& text, size_t length) {
    const TextView field = text.substr(0, length);
    // At least one character goes unless the text is empty, so loops over fields always end, even
    // on empty fields.
    text.remove_prefix(std::min(field.size() + 1, text.size()));
    return field;
}

TextView take_line(TextView& text) {
    // Without a line break, find returns npos and the field is all that is left.
    TextView line = take_field(text, text.find(u'\n'));
    if (line.ends_with(u'\r')) line.remove_suffix(1);
    return line.substr(0, std::min(line.find(u'\0'), LONGEST_LINE));
}

// What is not a digit is passed over.
uint32_t skin_parse_hex(TextView text) {
    uint32_t value = 0;
    for (const char16_t character : text) {
        const size_t digit = TextView(u"0123456789abcdef").find(lower(character));
        // "F8" gives 15, then 15 << 4 | 8 = 0xF8. The caller passes at most six characters, so the
        // value stays within 24 bits.
        if (digit != TextView::npos) value = value << 4 | static_cast<uint32_t>(digit);
    }
    return value;
}

uint16_t skin_parse_buttons(TextView text) {
    uint16_t buttons = 0;
    while (!text.empty()) {
        const TextView name = take_field(text, text.find(u'+'));
        for (const auto& known : button_names) {
            // Unknown names add nothing. Spaces are not trimmed, so "ne + a" matches neither name.
            if (equal_ignoring_case(name, known.name)) buttons |= known.buttons;
        }
    }
    return buttons;
}

// Skins come from strangers, and have no business outside their folder.
bool climbs_out(TextView path) {
    while (!path.empty()) {
        // Splits at both kinds of slash and refuses only a whole part that is "..": "art\..\x.bmp"
        // is refused, "a..b.bmp" is not.
        if (take_field(path, path.find_first_of(u"\\/")) == u"..") return true;
    }
    return false;
}

void parse_line(Skin& skin, TextView line, TextView folder) {
    if (take_key(line, u"Bitmap=")) {
        skin.bitmap_path = climbs_out(line) ? Text() : Text(folder).append(u"\\").append(line);
    } else if (take_key(line, u"Name=")) {
        skin.name = line;
    } else if (take_key(line, u"Author=")) {
        skin_set_author(skin, line);
    } else if (take_key(line, u"Landscape=")) {
        // Once set it stays set, whatever a later line says.
        skin.landscape |= line.starts_with(u'1');
    } else if (take_key(line, u"0x") && skin.colours.size() < MAX_SKIN_COLOURS) {
        // The width is fixed, so all six digits must be written. "FF0000 ne+a" gives 0xF800 and
        // leaves "ne+a" for the buttons.
        const uint16_t colour = to_rgb565(skin_parse_hex(take_field(line, COLOUR_DIGITS)));
        skin.colours.push_back({colour, skin_parse_buttons(line)});
    }
}

}  // namespace

void skin_set_author(Skin& skin, TextView author) {
    skin.author = Text(u"Designed by: ").append(author);
}

std::optional<Skin> skin_parse_file(std::span<const uint8_t> file, TextView folder) {
    const Text text = decode_utf16(file);
    TextView rest = text;
    TextView first_line = take_line(rest);
    // Only the front of the line is compared, so more text may follow the signature.
    if (!take_key(first_line, SIGNATURE)) return std::nullopt;

    Skin skin;
    while (!rest.empty()) parse_line(skin, take_line(rest), folder);
    return skin;
}
