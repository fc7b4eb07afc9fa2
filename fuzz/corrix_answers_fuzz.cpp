// corrix's questions answered with the lines of the input, until the answers run out.
#include "corrix/dialogue.h"
#include "fuzz/fuzz_support.h"
#include "platform/console.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::ScriptedConsole console(platform::splitLines(textOf(data, size)));
    ConsoleOut out{&console};
    expectingFailures([&] { askAnswers(out); });
    return 0;
}
