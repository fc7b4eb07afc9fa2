// An indicator at the current bar with its signal line, the simple average of the
// indicator over the signal period, and the distance between the two.
#pragma once

struct SignalLine {
    float value = 0;       // the indicator at the current bar
    float signal = 0;      // the signal line at the current bar
    float difference = 0;  // value minus signal line
};
