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
// The same for the last `most` bytes of the file only, or the whole of a shorter one: `whole`
// tells which. The first line of a part is mostly the end of a line.
int readTextFileEnd(const std::string& name, size_t most, std::string& contents, bool& whole);

// Splits text into lines: a line ends at a line feed or at carriage return + line feed;
// a final line without a line end counts too.
std::vector<std::string> splitLines(const std::string& contents);
// The same, with a carriage return alone ending a line too.
std::vector<std::string> splitLinesAtEveryEnd(const std::string& contents);
// The same lines as views into the text.
std::vector<std::string_view> lineViews(const std::string& contents);
// The same into `lines`, whose room is used again.
void lineViews(std::string_view contents, std::vector<std::string_view>& lines);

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

// An output being written: a temporary file ".NAME.PID.N.tmp" beside its target that takes
// the target's place only when committed. A signal that ends the program removes it; so
// does the destruction of a PendingFile that was never committed.
struct PendingFile {
    std::string target;     // the resolved path it replaces
    std::string temporary;  // empty when there is none (never begun, committed or removed)
    int fd = -1;
    int error = 0;  // the error number of the first failed write; later writes are skipped
    int slot = -1;  // its entry in the table that the signal handlers clear

    PendingFile() = default;
    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&& other) noexcept;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile();
};

// Whether a commit could create or replace a file of that name: a name whose last part fits
// the file system and holds no forbidden character, in a directory that takes a new file,
// and no directory in its place. Returns 0 or the error number the commit would give.
int checkOutputName(const std::string& name);

// Creates the temporary file for the named target. Returns 0 or an error number.
int beginPendingFile(const std::string& name, PendingFile& file);
// The same for a path of this file system taken as it stands.
int beginPendingFileAt(const std::string& path, PendingFile& file);

// Appends the bytes to the temporary file; a failure is kept in `error`.
void writePending(PendingFile& file, std::string_view bytes);

// Commits the files together: each is flushed to the disk and closed, and only when all are
// complete are they renamed into place, one after the other, with the ending signals held
// back and, when `lock_name` is not empty, holding that lock file, so that two programs
// committing into the same directory take turns. On a failure before the first rename
// every temporary file is removed and every target stays as it was. Returns 0 or the error
// number; `failed` is then the index of the file it concerns.
int commitPendingFiles(std::vector<PendingFile>& files, const std::string& lock_name,
                       size_t& failed);

// Removes the temporary file, if any; the target stays as it was.
void discardPendingFile(PendingFile& file);

// Removes the temporary files of the outputs of `target_base` (all outputs when it is empty)
// in the directory that were left by a program that no longer runs.
void removeStaleTemporaries(const std::string& directory, const std::string& target_base = {});
// The same for the outputs of the named file, in its directory.
void removeStaleTemporariesOf(const std::string& name);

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
