// A whole rankora run on a settings file and three short price files: the input is the
// settings file, then the price files of S1, S2 and S3, each part ended by a NUL byte. The
// run is the one the options --data FUZZ --settings FUZZ.DAT make, with the export, in a
// scratch directory: catalogs, symbol list, every indicator, the ranking, the report and
// the export committed into OUT.
#include <sys/stat.h>

#include <cstdio>

#include "fuzz/fuzz_support.h"
#include "platform/console.h"
#include "rankora/console/console_helpers.h"
#include "rankora/run/batch_options.h"
#include "rankora/run/program_flow.h"

namespace {

void writeWhole(const std::string& name, const std::string& text) {
    FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) abort();
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

void prepareDirectory() {
    static bool prepared = false;
    if (prepared) return;
    enterScratchDirectory();
    writeWhole("SYMDIR.DAT", "1\r\nFUZZ,FUZZ.LST,FUZZ DATA\r\nEXIT,NONE,EXIT PROGRAM\r\n");
    writeWhole("INDSETMN.DAT", "1\r\nFUZZ.DAT,1,FUZZ SETTINGS\r\n");
    writeWhole("FUZZ.LST", "S1,FIRST,ONE\r\nS2,SECOND,TWO\r\nS3,THIRD,ONE\r\n");
    if (mkdir("FUZZ", 0777) != 0 || mkdir("OUT", 0777) != 0) abort();
    setPacing(false);
    prepared = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareDirectory();
    std::string input = textOf(data, size);
    std::vector<std::string> parts;
    size_t start = 0;
    while (parts.size() < 4) {
        size_t end = input.find('\0', start);
        if (end == std::string::npos) {
            parts.push_back(input.substr(start));
            break;
        }
        parts.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    parts.resize(4);
    writeWhole("FUZZ.DAT", parts[0]);
    for (int k = 1; k <= 3; ++k)
        writeWhole("FUZZ/S" + std::to_string(k) + ".CSV", parts[size_t(k)]);

    BatchOptions options;
    options.batch = true;
    options.data = "FUZZ";
    options.settings = "FUZZ.DAT";
    options.report = "R.TXT";
    options.quiet = true;
    options.export_csv = true;
    std::vector<std::string> answers;
    try {
        answers = batchAnswers(options);
    } catch (const UsageError&) {
        return 0;
    } catch (const FatalError&) {
        return 0;
    }
    platform::ScriptedConsole console(answers);
    ConsoleOut out{&console};
    ProgramMemory memory;
    memory.force_quiet = options.quiet;
    memory.export_csv = options.export_csv;
    expectingFailures([&] { runSingle(out, memory); });
    return 0;
}
