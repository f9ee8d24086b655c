// A test with XDG folders of its own, and so with an empty registry and an empty device.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "fixtures/test_files.h"

class UserFoldersTest : public testing::Test {
protected:
    static constexpr char REGISTRY[] = "config/brindlefox/SOFTWARE/Apps/Wexdal.ini";

    UserFoldersTest() {
        setenv("XDG_CONFIG_HOME", folder.path("config").c_str(), 1);
        setenv("XDG_DATA_HOME", folder.path("data").c_str(), 1);
    }

    std::string write_text(const std::string& name, std::string_view text) const {
        return folder.write(name, Bytes(text.begin(), text.end()));
    }

    std::string read_text(const std::string& name) const {
        const Bytes bytes = read_bytes(folder.path(name));
        return {bytes.begin(), bytes.end()};
    }

    // As the user would type them.
    void write_registry(const std::string& lines) const {
        write_text(REGISTRY, "[General]\n" + lines);
    }

    TemporaryFolder folder;
};
