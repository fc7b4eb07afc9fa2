// Shared pieces of the fuzz targets: running a step whose expected failures end the
// program by exception, and a private working directory for the targets that read files.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "corrix/failure.h"

// Runs the step; a failure the programs report (fatal error, quiet end, corrix failure) is
// an expected outcome. Anything else escapes and is a finding.
template <class Step>
void expectingFailures(Step step) {
    try {
        step();
    } catch (const FatalError&) {
    } catch (const ProgramEnd&) {
    } catch (const CorrixFailure&) {
    }
}

// Makes an empty directory under /tmp the current directory, once per process.
inline void enterScratchDirectory() {
    static bool entered = false;
    if (entered) return;
    char pattern[] = "/tmp/rankora-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) abort();
    entered = true;
}

// The input as text.
inline std::string textOf(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}
