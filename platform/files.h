// The file system: reading and writing whole text files by DOS-style names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Error numbers of a failed open.
constexpr int kFileNotFound = 53;
constexpr int kBadFileName = 64;
constexpr int kPathNotFound = 76;
constexpr int kDeviceIoError = 57;
constexpr int kTooManyFiles = 67;
constexpr int kPermissionDenied = 70;
constexpr int kPathFileAccessError = 75;
constexpr int kDiskFull = 61;  // no space left, or the file-size limit reached

// Turns a DOS-style name into a path of this file system: "\" and "/" both separate
// directories, and a file or directory that does not exist under its exact name is
// replaced by the one whose name matches ignoring case.
std::string resolvePath(const std::string& name);

// Reads a whole regular file. Returns 0, or the error number of the failed open or read.
// Anything but a regular file (a pipe, a device, a directory) is opened without waiting
// for a writer and refused as a path/file access error.
int readTextFile(const std::string& name, std::string& contents);

// Splits text into lines: a line ends at a line feed or at carriage return + line feed;
// a final line without a line end counts too.
std::vector<std::string> splitLines(const std::string& contents);
// The same, with a carriage return alone ending a line too.
std::vector<std::string> splitLinesAtEveryEnd(const std::string& contents);
// The same lines as views into the text.
std::vector<std::string_view> lineViews(const std::string& contents);

// Creates or replaces a file with the given bytes. Returns 0 or an error number; a file
// whose write failed is removed.
int writeTextFile(const std::string& name, const std::string& contents);

// Writes the bytes to a temporary file in the target's directory and renames it over the
// target only once it is complete, so a failure never leaves a truncated file behind and
// never leaves the temporary file. A file it replaces keeps its permission bits.
int replaceFile(const std::string& name, const std::string& contents);
// replaceFile for a path of this file system taken as it stands (no name of another case is
// looked for).
int replaceFileAt(const std::string& path, const std::string& contents);

// True when the name resolves to an existing directory.
bool isDirectory(const std::string& name);

// The directory the program works in, as an absolute path ("." when it cannot be told).
std::string currentDirectory();

// Whether replaceFile could create its temporary file next to the named target: creates
// and removes a probe file in the target's directory. Returns 0, or the error number that
// replaceFile would give for a directory that takes no new file or a target that is a
// directory.
int probeReplace(const std::string& name);

// The names of the regular files in a directory (not those starting with "."), sorted by
// bytes. Returns 0, or the error number of a directory that cannot be listed.
int listFiles(const std::string& directory, std::vector<std::string>& names);

// Creates a directory unless it exists already. Returns 0 or the error number.
int makeDirectory(const std::string& name);

}  // namespace platform
