/*
 * Finds tools on PATH, words the message for a missing one, and runs chromium through the shell. A
 * run is one command line built from fixed flags and then the caller's arguments, with its output
 * sent to two files that are read back into the result.
 */
#include "tests/support/browser.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "tests/support/temp_dir.h"

namespace {

// Nothing is special to the shell inside single quotes except the quote itself, so each one closes
// the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellWord(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

}  // namespace

std::string programOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    // An unset PATH counts as an empty one, since a string cannot be built from a null pointer.
    std::istringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;
        std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

bool underCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

std::string missingToolMessage(const std::string& tool) {
    return tool + " is not installed" +
           (underCi() ? std::string(" (CI installs it: .ci/run)")
                      : std::string("; skipped (apt-get install " + tool + ")"));
}

BrowserRun runChromium(const std::string& chromium, const std::string& profile_dir,
                       const std::vector<std::string>& arguments) {
    std::filesystem::create_directories(profile_dir);
    std::vector<std::string> flags = {"--headless", "--disable-gpu", "--disable-quic",
                                      "--no-first-run", "--disable-background-networking",
                                      "--disable-component-update", "--disable-sync",
                                      // A container's small /dev/shm must not end the page.
                                      "--disable-dev-shm-usage", "--user-data-dir=" + profile_dir};
    // Chromium will not start as root with its sandbox on.
    if (geteuid() == 0) flags.push_back("--no-sandbox");
    std::string command = shellWord(chromium);
    auto add = [&command](const std::string& word) {
        command += ' ';
        command += shellWord(word);
    };
    for (const std::string& flag : flags)
        add(flag);
    for (const std::string& argument : arguments)
        add(argument);
    // The files lie beside the profile, so runs whose profiles share a parent directory write over
    // each other's output; it is read back before returning.
    std::string out_file = profile_dir + "/../browser_out.txt";
    std::string err_file = profile_dir + "/../browser_err.txt";
    command += " </dev/null >";
    command += shellWord(out_file);
    command += " 2>";
    command += shellWord(err_file);
    int raw = std::system(command.c_str());
    BrowserRun run;
    // A shell that did not exit normally, or could not be started, gives -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readFile(out_file);
    run.err = readFile(err_file);
    return run;
}

std::string fileUrl(const std::string& path) {
    return "file://" + std::filesystem::absolute(path).string();
}
