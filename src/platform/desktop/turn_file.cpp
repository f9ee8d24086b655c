#include "platform/desktop/turn_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <algorithm>
#include <array>
#include <filesystem>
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

// Without reading more than such a file can need. Opening a pipe would let its writer go on, and
// opening a device may do something of itself, so only a plain file is opened; the second look
// catches one put there in between.
std::string read_small_file(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return {};
    std::array<char, LONGEST_FILE + 1> text{};
    ssize_t length = 0;
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        length = read(descriptor, text.data(), text.size());
    }
    close(descriptor);
    if (length <= 0 || static_cast<size_t>(length) > LONGEST_FILE) return {};
    return {text.data(), static_cast<size_t>(length)};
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
    // A pipe would hold the program until someone read it, and anything but a file is not ours.
    std::error_code unknown;
    const auto kind = std::filesystem::status(path, unknown).type();
    if (kind != std::filesystem::file_type::not_found &&
        kind != std::filesystem::file_type::regular) {
        return;
    }
    const std::string_view word = std::ranges::find(turn_words, turn, &TurnWord::turn)->word;
    std::vector<uint8_t> text(word.begin(), word.end());
    text.push_back('\n');
    QDir().mkpath(registry_folder());
    static_cast<void>(file_replace(path, text));
}
