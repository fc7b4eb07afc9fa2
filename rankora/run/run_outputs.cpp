/*
 * Checks and writes the files of a run from one table, kRunOutputs, which both public functions
 * walk with the same filter and the same path building. checkRunOutputs tests the names early;
 * writeRunOutputs ranks the symbols, fills a pending file for each wanted output and commits them
 * in one call. An error goes through failOutput, so the early and the late message for a file read
 * alike.
 */
#include "rankora/run/run_outputs.h"

#include <string>
#include <vector>

#include "common/fatal.h"
#include "common/text_out.h"
#include "platform/files.h"
#include "rankora/report/export_csv.h"
#include "rankora/report/page_html.h"
#include "rankora/report/ranking.h"
#include "rankora/run/program_flow.h"
#include "rankora/run/report_ahead.h"
#include "rankora/run/symbol_loop.h"

namespace {

const char kOutDirectory[] = "OUT";
// Held while a run's outputs take their places.
const char kLockName[] = "OUT/.rankora.lock";

// Gives the report name the same function shape as the other two names, so that the table can hold
// it.
std::string reportFileName(const std::string& report_name) {
    return report_name;
}

void writeReportFile(ReportOut& out, const RunState& state, const IndicatorSettings& settings,
                     const RunTables& tables, int jobs) {
    writeReportAhead(out, state, settings, tables, jobs);
}

void writeExportFile(ReportOut& out, const RunState& state, const IndicatorSettings& settings,
                     const RunTables& tables, int) {
    writeExport(out, state, settings, tables);
}

void writePageFile(ReportOut& out, const RunState& state, const IndicatorSettings& settings,
                   const RunTables& tables, int) {
    writePage(out, state, settings, tables);
}

// One output of a run: what the messages call it, the option that asks for it (none: always
// written), its name in OUT for the report name, and its writer.
struct RunOutput {
    const char* what;
    // A pointer to a bool member, so the table names an option without needing a ProgramMemory
    // object.
    bool ProgramMemory::*wanted;
    std::string (*file_name)(const std::string& report_name);
    void (*write)(ReportOut& out, const RunState& state, const IndicatorSettings& settings,
                  const RunTables& tables, int jobs);
};

// The report stands first and has no option, so the list of wanted outputs is never empty.
const RunOutput kRunOutputs[] = {
    {"REPORT FILE", nullptr, reportFileName, writeReportFile},
    {"EXPORT FILE", &ProgramMemory::export_csv, exportFileName, writeExportFile},
    {"PAGE FILE", &ProgramMemory::html_page, pageFileName, writePageFile},
};

bool isWanted(const RunOutput& output, const ProgramMemory& memory) {
    return output.wanted == nullptr || memory.*output.wanted;
}

std::string outputPath(const RunOutput& output, const RunState& state) {
    return std::string(kOutDirectory) + "/" + output.file_name(state.report_name);
}

[[noreturn]] void failOutput(int error, const RunOutput& output, const RunState& state) {
    fatalError(error, std::string(output.what) + " " + outputPath(output, state));
}

void requireOutDirectory() {
    if (!platform::isDirectory(kOutDirectory))
        fatalError(platform::kPathNotFound,
                   "DIRECTORY OUT (" + platform::currentDirectory() + "/" + kOutDirectory +
                       ") IS MISSING\nCREATE IT (mkdir OUT), OR START RANKORA IN THE FOLDER "
                       "THAT HOLDS OUT AND THE CATALOGS");
}

}  // namespace

void checkRunOutputs(const RunState& state, const ProgramMemory& memory) {
    requireOutDirectory();
    platform::removeStaleTemporaries(kOutDirectory);
    for (const RunOutput& output : kRunOutputs) {
        if (!isWanted(output, memory)) continue;
        int error = platform::checkOutputName(outputPath(output, state));
        if (error != 0) failOutput(error, output, state);
    }
}

void writeRunOutputs(RunState& state, const ProgramMemory& memory,
                     const IndicatorSettings& settings, RunTables& tables) {
    // state.sym stands one past the last symbol processed: a value of 6 means 5 symbols to rank.
    int16_t processed = int16_t(state.sym - 1);
    // Ranking comes before the writers run, since they read the tables in rank order.
    rankSymbols(tables, processed, state.sort_type, state.sort_column);
    // Tested again because the symbol loop has run since the first check and OUT may have gone
    // meanwhile.
    requireOutDirectory();
    std::vector<const RunOutput*> outputs;
    for (const RunOutput& output : kRunOutputs)
        if (isWanted(output, memory)) outputs.push_back(&output);
    // Each file is formed straight into its temporary file; the temporary files go when a
    // failure ends the program before the commit.
    std::vector<platform::PendingFile> files(outputs.size());
    for (size_t k = 0; k < outputs.size(); ++k) {
        int error = platform::beginPendingFile(outputPath(*outputs[k], state), files[k]);
        if (error == 0) {
            // A new ReportOut for each file starts with its own column and buffer, so nothing
            // carries over from the previous output.
            ReportOut out;
            out.file = &files[k];
            outputs[k]->write(out, state, settings, tables, jobsOf(memory.jobs));
            // Text still held back has to reach the file before its error is read, or a failed
            // last write would go unnoticed.
            flushReport(out);
            error = files[k].error;
        }
        if (error != 0) failOutput(error, *outputs[k], state);
    }
    size_t failed = 0;
    // failed receives the index of the file that could not be committed; files and outputs share
    // their order, so it also picks the right table entry for the message.
    int error = platform::commitPendingFiles(files, kLockName, failed);
    if (error != 0) failOutput(error, *outputs[failed], state);
}
