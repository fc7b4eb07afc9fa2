// Shared helpers of the corrix tests: a temporary working directory and whole-file access.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace corrix_test {

inline std::string fixturePath(const std::string& name) {
    return std::string(SOURCE_DIR) + "/tests/corrix/fixtures/" + name;
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Every file name below the directory, relative to it.
inline std::set<std::string> filesBelow(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            names.insert(std::filesystem::relative(entry.path(), dir).string());
        }
    }
    return names;
}

// A fresh directory under the system's temporary directory, made the current directory
// while the object lives; removed with everything in it afterwards.
struct WorkDirectory {
    WorkDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corrix-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path = pattern;
        previous = std::filesystem::current_path();
        std::filesystem::current_path(path);
    }
    ~WorkDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
        std::filesystem::remove_all(path, ignored);
    }
    WorkDirectory(const WorkDirectory&) = delete;
    WorkDirectory& operator=(const WorkDirectory&) = delete;

    std::filesystem::path path;
    std::filesystem::path previous;
};

}  // namespace corrix_test
