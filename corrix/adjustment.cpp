/*
 * Turns a split ratio or a dividend into one price factor and scales the older rows of the table
 * with it. The split factor comes from the ratio alone, while dividendFactor needs a close and so
 * waits for the table. newestAdjustedRow and adjustPrices use the same date test, so the row found
 * by the first is the one whose close gives the dividend factor. Rows are changed in place, and a
 * failure midway leaves the table partly scaled.
 */
#include "corrix/adjustment.h"

#include <cfloat>
#include <cmath>
#include <string>

#include "common/fatal.h"
#include "common/number_text.h"
#include "common/numeric_value.h"
#include "corrix/failure.h"

namespace {

std::string ratioText(float left_side, float right_side) {
    return trimmedNumberText(left_side) + ":" + trimmedNumberText(right_side);
}

// Tested on the double, because converting one beyond the float range is undefined behaviour.
bool fitsSingle(double value) {
    return std::isfinite(value) && std::fabs(value) <= double(FLT_MAX);
}

// price * factor rounded to single; a result beyond the single range ends the run.
float scaled(float price, float factor, const PriceTable& table, const PriceRow& row) {
    double value = double(price) * double(factor);
    if (!fitsSingle(value)) {
        failRun(rowPlace(table, row) + ": AN ADJUSTED PRICE IS BEYOND THE SINGLE-PRECISION RANGE");
    }
    return float(value);
}

void scaleRow(PriceRow& row, float factor, const PriceTable& table) {
    row.open = scaled(row.open, factor, table, row);
    row.high = scaled(row.high, factor, table, row);
    row.low = scaled(row.low, factor, table, row);
    row.close = scaled(row.close, factor, table, row);
}

float dividendFactor(const PriceRow& row, float dividend_price, const PriceTable& table) {
    // The negated test also refuses a NaN close.
    if (!(row.close > 0)) {
        failRun(rowPlace(table, row) + ": THE DIVIDEND FACTOR WOULD BE TAKEN FROM A CLOSE OF " +
                trimmedNumberText(row.close));
    }
    // A dividend of 1.25 on a close of 50 gives 1 - 0.025 = 0.975.
    double factor = 1 - double(dividend_price) / double(row.close);
    if (!fitsSingle(factor)) {
        failRun(rowPlace(table, row) +
                ": THE DIVIDEND FACTOR IS BEYOND THE SINGLE-PRECISION RANGE");
    }
    return float(factor);
}

}  // namespace

float splitFactor(float left_side, float right_side) {
    if (left_side == 0 || right_side == 0) {
        failRun("THE SPLIT RATIO " + ratioText(left_side, right_side) +
                " HAS A SIDE OF 0; NEITHER SIDE MAY BE 0");
    }
    try {
        float ratio = toSingle(double(left_side) / double(right_side));
        // A quotient too small for a single becomes 0; raised inside the try, the error reaches
        // the catch below, which names the ratio.
        if (ratio == 0) fatalError(kDivisionByZero);
        return toSingle(1 / double(ratio));
    } catch (const FatalError& error) {
        failRun("THE SPLIT RATIO " + ratioText(left_side, right_side) + " GIVES NO PRICE FACTOR (" +
                errorText(error) + ")");
    }
}

std::optional<size_t> newestAdjustedRow(const PriceTable& table, float adjustment_date) {
    // With five rows and a date equal to that of index 3, r = 4 matches and 2 is returned.
    // Stopping at r = 2 keeps r - 2 from wrapping around.
    for (size_t r = table.rows.size(); r >= 2; --r) {
        if (table.rows[r - 1].date_number <= adjustment_date) return r - 2;
    }
    return std::nullopt;
}

void adjustPrices(PriceTable& table, const Answers& answers) {
    bool split = isSplit(answers);
    bool volume = adjustsVolume(answers);
    bool have_dividend_factor = false;
    float dividend_factor = 0;
    for (size_t r = table.rows.size(); r >= 2; --r) {
        if (!(table.rows[r - 1].date_number <= answers.adjustment_date)) continue;
        PriceRow& row = table.rows[r - 2];
        if (split) {
            scaleRow(row, answers.price_factor, table);
            if (volume) {
                // A 2:1 split has the factor 0.5, so a volume of 1000 becomes 2000.
                double adjusted = row.volume / double(answers.price_factor);
                if (!std::isfinite(adjusted)) {
                    failRun(rowPlace(table, row) +
                            ": THE ADJUSTED VOLUME IS BEYOND THE DOUBLE-PRECISION RANGE");
                }
                row.volume = adjusted;
            }
        } else {
            // Taken before scaleRow changes this close, then kept, so the older rows share the
            // same factor.
            if (!have_dividend_factor) {
                dividend_factor = dividendFactor(row, answers.dividend_price, table);
                have_dividend_factor = true;
            }
            scaleRow(row, dividend_factor, table);
        }
    }
}
