#include "platform/desktop/turn_file.h"

#include <QDir>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/user_folders.h"
#include "support/files.h"

namespace {

struct TurnWord {
    Turn turn;
    std::string_view word;
};

constexpr TurnWord turn_words[] = {
    {UPRIGHT, "upright"},
    {TURNED_CLOCKWISE, "clockwise"},
    {TURNED_ANTICLOCKWISE, "anticlockwise"},
};

// Room for any of the words and the spaces that an editor might leave around one.
constexpr size_t LONGEST_FILE = 64;

std::string turn_file_path() {
    return (registry_folder() + "/turn").toStdString();
}

// Without reading more than such a file can need.
std::string read_small_file(const std::string& path) {
    std::vector<uint8_t> text;
    if (!file_read(path, LONGEST_FILE + 1, text) || text.size() > LONGEST_FILE) return {};
    return {text.begin(), text.end()};
}

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view SPACE = " \t\r\n";
    const size_t first = text.find_first_not_of(SPACE);
    if (first == text.npos) return {};
    return text.substr(first, text.find_last_not_of(SPACE) - first + 1);
}

}  // namespace

Turn turn_file_read() {
    const std::string text = read_small_file(turn_file_path());
    const auto named = std::ranges::find(turn_words, trimmed(text), &TurnWord::word);
    return named == std::end(turn_words) ? UPRIGHT : named->turn;
}

void turn_file_write(Turn turn) {
    const std::string path = turn_file_path();
    const std::string_view word = std::ranges::find(turn_words, turn, &TurnWord::turn)->word;
    std::vector<uint8_t> text(word.begin(), word.end());
    text.push_back('\n');
    QDir().mkpath(registry_folder());
    static_cast<void>(file_replace(path, text));  // which leaves anything but a file alone
}
