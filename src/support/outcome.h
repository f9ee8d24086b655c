#pragma once

#include <string>
#include <utility>

// Success, or a failure with its reason. The reason reads well after a file's name and a colon.
class [[nodiscard]] Outcome {
public:
    static Outcome success() { return {true, {}}; }
    static Outcome failure(std::string reason) { return {false, std::move(reason)}; }

    explicit operator bool() const { return succeeded_; }
    const std::string& reason() const { return reason_; }

private:
    Outcome(bool succeeded, std::string reason)
        : succeeded_(succeeded), reason_(std::move(reason)) {}

    bool succeeded_;
    std::string reason_;
};
