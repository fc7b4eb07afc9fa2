// Debian's chromium, run headless by the tests of the run's page, and the HTML checker.
// Where a tool is missing a test skips with a message, except under CI (CI=true), where the
// missing tool is a failure: CI installs both.
#pragma once

#include <string>
#include <vector>

// The path of a program found on PATH, or an empty text.
std::string programOnPath(const std::string& name);

// True when the tests run under CI.
bool underCi();

// The message for a missing tool: under CI the caller fails with it, elsewhere it skips.
std::string missingToolMessage(const std::string& tool);

struct BrowserRun {
    int status = -1;
    std::string out;  // standard output (the DOM for --dump-dom)
    std::string err;
};

// Runs chromium headless with the flags every test run needs (a fresh profile in
// `profile_dir`, no network services, --no-sandbox only when running as root) and the
// given arguments; the page's URL comes last.
BrowserRun runChromium(const std::string& chromium, const std::string& profile_dir,
                       const std::vector<std::string>& arguments);

// The URL of a local file.
std::string fileUrl(const std::string& path);
