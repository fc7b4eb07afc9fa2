// The end-date dialogue: confirm the newest price date or enter an earlier one.
#pragma once

#include <string>

#include "common/text_out.h"

// Shows today's date and the newest date of the price files, asks whether to change it
// and returns the date number of the end date.
float askEndDate(ConsoleOut& out, const std::string& csv_end_date_text);
