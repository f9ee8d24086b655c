/*
 * Builds the menu bar at compile time as a tree of constant arrays. Each entry with a submenu
 * points at the array of its children, so the leaves are defined first and the bar last. Only
 * `main_menu` is visible outside.
 */
#include "shell/resources/menu.h"

namespace {

constexpr MenuItem SEPARATOR = {};

// Keeps a pointer and a length, not the items, so `items` must be an array that lasts as long as
// the menu.
constexpr MenuItem submenu(TextView text, std::span<const MenuItem> items, bool grayed = false) {
    return {.text = text, .grayed = grayed, .submenu = items.data(), .submenu_size = items.size()};
}

// Pairs names with commands by index, so "Slot #1" in the load menu sends 40023. The additional
// last entry is `any_file`. A larger SLOT_COUNT needs more names too.
constexpr auto position_menu(const SlotCommands& commands, MenuItem any_file) {
    constexpr TextView names[] = {u"Slot #1", u"Slot #2", u"Slot #3", u"Slot #4", u"Slot #5",
                                  u"Slot #6", u"Slot #7", u"Slot #8", u"Slot #9"};
    std::array<MenuItem, SLOT_COUNT + 1> items{};
    for (size_t slot = 0; slot < SLOT_COUNT; ++slot) items[slot] = {names[slot], commands[slot]};
    items.back() = any_file;
    return items;
}

constexpr auto load_menu = position_menu(load_slot_commands, {u"Load...", COMMAND_LOAD_STATE});
constexpr auto save_menu = position_menu(save_slot_commands, {u"Save...", COMMAND_SAVE_STATE});

// Both this entry and the submenu that holds it are grayed, so neither can be chosen.
constexpr MenuItem recent_menu[] = {
    {.text = u"(blank)", .command = COMMAND_NO_RECENT_GAME, .grayed = true},
};

constexpr MenuItem file_menu[] = {
    {u"Load ROM", COMMAND_LOAD_ROM},
    submenu(u"Recent Games", recent_menu, true),
    SEPARATOR,
    submenu(u"Load Position ", load_menu),
    submenu(u"Save Position", save_menu),
    SEPARATOR,
    {u"Reset Game", COMMAND_RESET_GAME},
    {u"Exit", COMMAND_EXIT},
};

constexpr MenuItem options_menu[] = {
    {u"Display...", COMMAND_DISPLAY},
    {u"Sound...", COMMAND_SOUND},
    {u"System...", COMMAND_SYSTEM},
    {u"Buttons...", COMMAND_BUTTONS},
    {u"Skin Chooser...", COMMAND_SKIN_CHOOSER},
};

constexpr MenuItem help_menu[] = {{u"Credits...", COMMAND_CREDITS}};

constexpr MenuItem menus[] = {
    submenu(u"File", file_menu),
    submenu(u"Options", options_menu),
    submenu(u"Help", help_menu),
};

}  // namespace

const std::span<const MenuItem> main_menu = menus;
