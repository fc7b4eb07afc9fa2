#include "rankora/report/right_fields.h"

void writeTrailingStopField(ReportOut&, int16_t, const FieldSource&) {}

void writeChannelField(ReportOut&, int16_t, const FieldSource&) {}

void writeLastField(ReportOut& out, int16_t, const FieldSource&) {
    lineEnd(out);
}
