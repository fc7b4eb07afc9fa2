/*
 * Fills the current directory with the sample and splits texts into lines that compare equal
 * whichever line end they had.
 */
#include "tests/support/sample_dir.h"

#include <filesystem>
#include <sstream>

void copySample() {
    std::filesystem::copy(std::string(SOURCE_DIR) + "/example", ".",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    // Must follow the copy, which brings along the sample's own OUT with whatever it holds.
    std::filesystem::remove_all("OUT");
    std::filesystem::create_directory("OUT");
}

std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}
