#include "support/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

Outcome system_failure() {
    return Outcome::failure(std::strerror(errno));
}

// Appends what `read(destination, count)` delivers until it runs dry or `limit` is reached.
template <typename Read>
void read_chunks(size_t limit, std::vector<uint8_t>& bytes, Read read) {
    constexpr size_t CHUNK = 0x10000;
    while (bytes.size() < limit) {
        const size_t filled = bytes.size();
        const size_t wanted = std::min(CHUNK, limit - filled);
        bytes.resize(filled + wanted);
        const size_t delivered = read(bytes.data() + filled, wanted);
        bytes.resize(filled + delivered);
        if (delivered < wanted) return;
    }
}

// "Is a pipe, not a file", for what a path names when that is not a plain file.
Outcome not_a_file(mode_t mode) {
    const char* kind = S_ISDIR(mode)    ? "a folder"
                       : S_ISFIFO(mode) ? "a pipe"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "a device";
    return Outcome::failure(std::string("Is ") + kind + ", not a file");
}

// A descriptor of the plain file at `path`, opened with `flags`. What the name leads to is looked
// at before it is opened, so that no pipe or device is, and again after, in case another was put
// there meanwhile. With O_CREAT a missing file is made.
Outcome open_plain_file(const std::string& path, int flags, int& descriptor) {
    descriptor = -1;
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode)) return not_a_file(status.st_mode);
    } else if (errno != ENOENT || !(flags & O_CREAT)) {
        return system_failure();
    }
    const int opened = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (opened < 0) return system_failure();
    Outcome outcome = fstat(opened, &status) != 0 ? system_failure()
                      : S_ISREG(status.st_mode)   ? Outcome::success()
                                                  : not_a_file(status.st_mode);
    if (outcome) {
        descriptor = opened;
    } else {
        close(opened);
    }
    return outcome;
}

// The stream of a descriptor that `open_plain_file` gave.
Outcome stream_of(int descriptor, const char* mode, File& file) {
    file.reset(fdopen(descriptor, mode));
    if (file) return Outcome::success();
    Outcome failure = system_failure();
    close(descriptor);
    return failure;
}

// A file is replaced by a new one beside it, so a folder that takes no new file is at fault even
// when the file itself could be written. The player knows the folder by its whole name.
Outcome folder_failure(const std::filesystem::path& target) {
    const std::string reason = std::strerror(errno);
    std::error_code unknown;
    const auto folder = std::filesystem::absolute(target, unknown).parent_path();
    const std::string name = unknown ? "that holds the file" : folder.string();
    return Outcome::failure("The folder " + name + " cannot be written: " + reason);
}

bool write_all(int descriptor, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno != EINTR) return false;
        if (written > 0) bytes = bytes.subspan(static_cast<size_t>(written));
    }
    return true;
}

Outcome write_and_close(int descriptor, std::span<const uint8_t> bytes) {
    // A file system that cannot flush a file says so with EINVAL.
    const bool written =
        write_all(descriptor, bytes) && (fsync(descriptor) == 0 || errno == EINVAL);
    Outcome outcome = written ? Outcome::success() : system_failure();
    if (close(descriptor) != 0 && outcome) return system_failure();
    return outcome;
}

// Every save of a file writes the same temporary file beside it, so that saves that were killed
// leave one behind at most, which the next save takes over. Its name is made from the target's,
// because the target's own name may leave no room for a suffix. FNV-1a, so that every build of
// the program agrees on it.
std::filesystem::path temporary_for(const std::filesystem::path& target) {
    constexpr uint64_t FNV_OFFSET_BASIS = 0xCBF29CE484222325, FNV_PRIME = 0x100000001B3;
    uint64_t hash = FNV_OFFSET_BASIS;
    for (const char c : target.filename().string()) {
        hash = (hash ^ static_cast<uint8_t>(c)) * FNV_PRIME;
    }
    std::array<char, 32> name{};
    std::snprintf(name.data(), name.size(), "brindlefox-%016" PRIx64 ".tmp", hash);
    return target.parent_path() / name.data();
}

enum class Claim { OURS, TAKEN_AWAY, REFUSED };

// Two saves of the same file may run at once, in two processes. Each locks the temporary file
// before it touches it and keeps the lock until it has renamed it. So the one that waited may find
// that the file it holds is now the target, and must start again with a new temporary file.
Claim claim(int descriptor, const std::filesystem::path& temporary) {
    while (flock(descriptor, LOCK_EX) != 0) {
        if (errno != EINTR) return Claim::REFUSED;
    }
    struct stat held {
    }, named{};
    if (fstat(descriptor, &held) != 0) return Claim::REFUSED;
    if (lstat(temporary.c_str(), &named) != 0) {
        return errno == ENOENT ? Claim::TAKEN_AWAY : Claim::REFUSED;
    }
    if (held.st_dev != named.st_dev || held.st_ino != named.st_ino) return Claim::TAKEN_AWAY;
    // Under that name but not a file of ours: what it holds is not for us to overwrite.
    if (!S_ISREG(held.st_mode) || held.st_nlink != 1) {
        errno = EEXIST;
        return Claim::REFUSED;
    }
    return ftruncate(descriptor, 0) == 0 ? Claim::OURS : Claim::REFUSED;
}

// A descriptor of the temporary file, locked and empty, or -1.
int open_temporary(const std::filesystem::path& temporary) {
    constexpr int MOST_ATTEMPTS = 100;  // each one lost to a save that has finished meanwhile
    constexpr int FLAGS = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    for (int attempt = 0; attempt < MOST_ATTEMPTS; ++attempt) {
        const int descriptor = open(temporary.c_str(), FLAGS, 0666);
        if (descriptor < 0) return -1;
        const Claim claimed = claim(descriptor, temporary);
        if (claimed == Claim::OURS) return descriptor;
        const int error = errno;
        close(descriptor);
        errno = error;
        if (claimed == Claim::REFUSED) return -1;
    }
    errno = EBUSY;
    return -1;
}

// A rename is only as durable as the folder that records it. Not every file system can flush one.
void flush_folder_of(const std::filesystem::path& file) {
    const auto folder = file.has_parent_path() ? file.parent_path() : ".";
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    fsync(descriptor);
    close(descriptor);
}

// A player who keeps saves elsewhere behind a link wants the file replaced, not the link, even if
// the file has yet to be made.
std::filesystem::path follow_links(std::filesystem::path path) {
    constexpr int LONGEST_CHAIN = 40;
    for (int i = 0; i < LONGEST_CHAIN; ++i) {
        std::error_code not_a_link;
        const auto next = std::filesystem::read_symlink(path, not_a_link);
        if (not_a_link) break;
        path = path.parent_path() / next;
    }
    return path;
}

}  // namespace

bool file_is_missing(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) != 0 && errno == ENOENT;
}

Outcome file_open_to_read(const std::string& path, File& file) {
    int descriptor = -1;
    if (Outcome opened = open_plain_file(path, O_RDONLY, descriptor); !opened) return opened;
    return stream_of(descriptor, "rb", file);
}

Outcome file_open_to_append(const std::string& path, File& file) {
    int descriptor = -1;
    const int flags = O_WRONLY | O_APPEND | O_CREAT;
    if (Outcome opened = open_plain_file(path, flags, descriptor); !opened) return opened;
    return stream_of(descriptor, "a", file);
}

Outcome file_check_target(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return errno == ENOENT ? Outcome::success() : system_failure();
    }
    return S_ISREG(status.st_mode) ? Outcome::success() : not_a_file(status.st_mode);
}

Outcome file_read(const std::string& path, size_t limit, std::vector<uint8_t>& bytes) {
    File file;
    if (Outcome opened = file_open_to_read(path, file); !opened) return opened;
    bytes.clear();
    read_chunks(limit, bytes, [&](uint8_t* destination, size_t count) {
        return std::fread(destination, 1, count, file.get());
    });
    return std::ferror(file.get()) ? system_failure() : Outcome::success();
}

Outcome file_read_inflated(const std::string& path, size_t limit, std::vector<uint8_t>& bytes) {
    bytes.clear();
    return file_append_inflated(path, limit, bytes);
}

Outcome file_append_inflated(const std::string& path, size_t limit, std::vector<uint8_t>& bytes) {
    int descriptor = -1;
    if (Outcome opened = open_plain_file(path, O_RDONLY, descriptor); !opened) return opened;
    const std::unique_ptr<gzFile_s, int (*)(gzFile)> file{gzdopen(descriptor, "rb"), gzclose};
    if (!file) {
        Outcome failure = system_failure();
        close(descriptor);
        return failure;
    }
    read_chunks(limit, bytes, [&](uint8_t* destination, size_t count) {
        const int delivered = gzread(file.get(), destination, static_cast<unsigned>(count));
        return static_cast<size_t>(std::max(delivered, 0));
    });
    gzgetc(file.get());  // A stream that ends exactly at the limit has its CRC checked here.

    int error = Z_OK;
    gzerror(file.get(), &error);
    if (error == Z_ERRNO) return system_failure();
    return error == Z_OK ? Outcome::success() : Outcome::failure("The compressed data is damaged");
}

Outcome file_replace(const std::string& path, std::span<const uint8_t> bytes) {
    struct stat old {};
    const bool exists = stat(path.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return system_failure();
    // A pipe would hold the save until someone read it, and a device or a folder is not ours to
    // rename over.
    if (exists && !S_ISREG(old.st_mode)) return not_a_file(old.st_mode);
    // A rename would go straight past the protection of a read-only file.
    if (exists && access(path.c_str(), W_OK) != 0) return system_failure();

    const auto target = follow_links(path);
    const auto temporary = temporary_for(target);
    const int lock = open_temporary(temporary);
    if (lock < 0) return folder_failure(target);

    // The lock lasts as long as a descriptor of the file is open, and must outlast the rename.
    const int descriptor = dup(lock);
    Outcome outcome = descriptor < 0 ? system_failure() : write_and_close(descriptor, bytes);
    // The old file's mode comes last: until then a save killed half way leaves a file that the
    // next save can write, whatever that mode allows its owner.
    if (outcome && exists) fchmod(lock, old.st_mode & 0777);
    if (outcome && std::rename(temporary.c_str(), target.c_str()) != 0) outcome = system_failure();
    if (outcome) {
        flush_folder_of(target);
    } else {
        unlink(temporary.c_str());
    }
    close(lock);
    return outcome;
}
