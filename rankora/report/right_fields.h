// The three fields right of the TYPE field in rows 1 to 10 of a symbol group: the
// trailing-stop field, the price-channel field and the last field, which ends the line.
// The symbol group moves to each field's position before calling its writer.
#pragma once

#include <cstdint>

#include "common/text_out.h"
#include "rankora/tables/run_state.h"
#include "rankora/tables/run_tables.h"

// What a field may show: the run, its settings and tables, and the printed symbol's slot.
struct FieldSource {
    const RunState& run;
    const IndicatorSettings& settings;
    const RunTables& tables;
    int16_t slot;
};

// The figures of these fields are not written yet: the trailing-stop and price-channel
// fields stay empty and the last field only ends the line.
void writeTrailingStopField(ReportOut& out, int16_t row, const FieldSource& source);
void writeChannelField(ReportOut& out, int16_t row, const FieldSource& source);
void writeLastField(ReportOut& out, int16_t row, const FieldSource& source);
