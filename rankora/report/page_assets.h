// The style sheet and the script that every page of a run carries inside itself.
#pragma once

// The page's CSS: a dark page with the console's colours for rise and fall.
const char* pageStyle();

// The page's script: sorting by a clicked heading (numbers as numbers, a second click
// reverses, ties keep rank order), the filter box, and the chart of a symbol drawn as SVG
// from the page's chart data when its symbol is clicked (or named as #chart=SYMB in the
// address). Without it the table stays in rank order.
const char* pageScript();
