// The sample directory example/ of the source tree as the working directory of a test run.
#pragma once

#include <string>
#include <vector>

// Copies the sample directory into the current directory, with an empty OUT.
void copySample();

// The lines of a text, without their line ends (line feed, or carriage return and line feed).
std::vector<std::string> textLines(const std::string& text);
