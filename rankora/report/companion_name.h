// The names of the files a run writes beside its report in OUT.
#pragma once

#include <string>

// The report name without its extension, then "." and the extension ("R.TXT" and "csv" give
// "R.csv"). A report that already carries that name (in any case) keeps it whole and gets the
// extension added, so the file goes beside the report instead of over it.
std::string companionFileName(const std::string& report_name, const std::string& extension);
