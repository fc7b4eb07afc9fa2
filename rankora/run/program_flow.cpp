/*
 * Drives a run from the first menu to the closing message, either in an endless loop or once. The
 * steps of runOnce build on each other: the menus name the files, the symbol count and settings
 * size the tables, the sort choices propose the report name, and the outputs are checked before
 * the price files are scanned. Run holds the working data of a run, while ProgramMemory carries
 * answers and options into the next.
 */
#include "rankora/run/program_flow.h"

#include <vector>

#include "common/arith.h"
#include "common/calendar.h"
#include "common/fatal.h"
#include "platform/files.h"
#include "rankora/console/console_helpers.h"
#include "rankora/input/end_date.h"
#include "rankora/input/price_file.h"
#include "rankora/run/column_loop.h"
#include "rankora/run/open_guard.h"
#include "rankora/run/run_outputs.h"
#include "rankora/run/run_page.h"
#include "rankora/run/settings_file.h"
#include "rankora/run/symbol_loop.h"

void runOnce(ConsoleOut& out, ProgramMemory& memory, Run& run) {
    RunState& state = run.state;
    state = RunState{};
    state.csv_end_date_text = memory.csv_end_date_text;

    dataDirectoryMenu(out, memory.symdir_menu, state);
    SettingsChoice choice = settingsMenu(out, memory.indsetmn_menu, state);
    // Counted before the settings are read, because the run tables are sized for this many
    // symbols.
    state.symbol_count = countLines(state.symbol_list_file);
    readSettingsFile(state.settings_file, run.settings, run.tables, state.symbol_count);
    // Reading the settings file replaces the whole settings object, so the override has to come
    // after it.
    if (memory.force_quiet) run.settings.quiet = 1;
    state.column_count = run.settings.column_count;
    sortColumnMenu(out, memory.sort, choice, run.settings, run.tables, state);
    sortTypeMenu(out, memory.sort, run.settings, state);
    reportNameQuestion(out, state);
    lineEnd(out);
    checkRunOutputs(state, memory);
    if (memory.html_page) keepRunCharts(run.tables, state);

    const int jobs = jobsOf(memory.jobs);
    preScan(out, memory, state, jobs);
    // Copied again because the pre-scan works with memory after the first copy was made.
    state.csv_end_date_text = memory.csv_end_date_text;
    state.end_date = askEndDate(out, state.csv_end_date_text);

    symbolLoop(out, run, jobs);

    writeRunOutputs(run.state, memory, run.settings, run.tables);
    lineEnd(out);
    lineEnd(out);
    writeText(out, " FOR RESULTS, READ ");
    writeText(out, state.report_name);
    writeText(out, " FILE IN 'OUT' DIRECTORY");
    lineEnd(out);
    lineEnd(out);
}

namespace {

void startProgram(ConsoleOut& out) {
    out.console->clearScreen();
    writeText(out, " RANKORA - RANKS A LIST OF SYMBOLS BY TREND AND MOMENTUM");
    lineEnd(out);
    writeText(out, " FROM THEIR DAILY PRICE FILES, AND WRITES THE REPORT INTO OUT");
    lineEnd(out);
    resetDateParts();
}

}  // namespace

void runProgram(ConsoleOut& out, ProgramMemory& memory) {
    startProgram(out);
    Run run;
    // There is no exit here: the loop ends when something inside runOnce ends the program.
    for (;;)
        runOnce(out, memory, run);
}

void runProgram(ConsoleOut& out) {
    ProgramMemory memory;
    runProgram(out, memory);
}

void runSingle(ConsoleOut& out, ProgramMemory& memory) {
    startProgram(out);
    Run run;
    runOnce(out, memory, run);
}
