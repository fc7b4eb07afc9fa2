#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>

#include "platform/ending_signals.h"

namespace platform {

namespace {

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size(); ++i) {
        if (b[i] == '\0' || asciiLower(a[i]) != asciiLower(b[i])) return false;
    }
    return b[i] == '\0';
}

bool entryExists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// The entry of the directory whose name matches ignoring ASCII case. When several match,
// the smallest name by bytes is taken, so the choice does not depend on the directory order.
// Empty when none matches or the directory cannot be listed.
std::string findIgnoringCase(const std::string& directory, const std::string& component) {
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) return {};
    std::string found;
    while (dirent* entry = readdir(dir)) {
        if (!equalIgnoringCase(component, entry->d_name)) continue;
        if (found.empty() || found > entry->d_name) found = entry->d_name;
    }
    closedir(dir);
    return found;
}

// A name that can never open: empty or with a NUL byte inside.
bool unusableName(const std::string& name) {
    return name.empty() || name.find('\0') != std::string::npos;
}

// Characters that a DOS name cannot hold. A missing file whose name holds one of them was
// never a valid name, so its failure reads as a bad name rather than a missing file.
bool holdsForbiddenCharacter(const std::string& name) {
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || c == '"' || c == '*' || c == '?' || c == '<' || c == '>' || c == '|') {
            return true;
        }
    }
    return false;
}

// The directory that holds the last component of a resolved path ("." for a bare name).
std::string containingDirectory(const std::string& path) {
    size_t end = path.size();
    while (end > 1 && path[end - 1] == '/')
        --end;
    size_t slash = path.rfind('/', end - 1);
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool directoryExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The error number of a failed open, read, write or rename of the resolved path.
int errorNumber(int error, const std::string& path) {
    switch (error) {
        case ENOENT:
            if (holdsForbiddenCharacter(path)) return kBadFileName;
            return directoryExists(containingDirectory(path)) ? kFileNotFound : kPathNotFound;
        case ENOTDIR:
            return kPathNotFound;
        case ENAMETOOLONG:
        case EINVAL:
        case EILSEQ:
            return kBadFileName;
        case EACCES:
        case EPERM:
        case EROFS:
            return kPermissionDenied;
        case EMFILE:
        case ENFILE:
            return kTooManyFiles;
        case EIO:
            return kDeviceIoError;
        case ENOSPC:
        case EFBIG:
        case EDQUOT:
            return kDiskFull;
        default:
            return kPathFileAccessError;
    }
}

int openRetrying(const std::string& path, int flags, mode_t mode) {
    int fd;
    do {
        fd = open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

void clearNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// Writes every byte; returns 0 or the errno of the failed write.
int writeAll(int fd, const std::string& contents) {
    size_t done = 0;
    while (done < contents.size()) {
        ssize_t n = write(fd, contents.data() + done, contents.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

// Closes the descriptor; returns 0 or the errno of a failed close (EINTR counts as closed).
int closeReporting(int fd) {
    if (close(fd) == 0 || errno == EINTR) return 0;
    return errno;
}

// The temporary files not yet committed, in plain storage that a signal handler can walk
// without any allocation or lock.
constexpr int kTemporarySlots = 16;
constexpr size_t kTemporaryPathSize = 4096;
char g_temporary_paths[kTemporarySlots][kTemporaryPathSize];
volatile sig_atomic_t g_temporary_used[kTemporarySlots] = {};

void onEndSignalRemoving(int signo) {
    removeTemporaryFiles();
    raiseWithDefaultAction(signo);
}

// A signal that still has its default action gets a handler that removes the temporary
// files first; one the program handles already (the terminal's) does that itself, and one
// it was started to ignore stays ignored.
void guardSignal(int signo) {
    struct sigaction current {};
    if (sigaction(signo, nullptr, &current) != 0) return;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = onEndSignalRemoving;
    sigemptyset(&action.sa_mask);
    sigaction(signo, &action, nullptr);
}

// Threads that write files at the same time take and give back their slots one after the
// other; the signal handlers only read the table.
std::mutex g_temporary_slots;

// Returns the slot that now holds the path, or -1 when the table is full.
int registerTemporary(const std::string& path) {
    std::lock_guard<std::mutex> claiming(g_temporary_slots);
    // Checked each time: a handler may have been put back to the default since.
    forEachEndingSignal(guardSignal);
    for (int slot = 0; slot < kTemporarySlots; ++slot) {
        if (g_temporary_used[slot]) continue;
        memcpy(g_temporary_paths[slot], path.c_str(), path.size() + 1);
        // The path is complete before a handler can see the slot in use.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        g_temporary_used[slot] = 1;
        return slot;
    }
    return -1;
}

void releaseTemporary(int slot) {
    if (slot < 0 || slot >= kTemporarySlots) return;
    std::lock_guard<std::mutex> giving_back(g_temporary_slots);
    g_temporary_used[slot] = 0;
}

// The part after the last separator.
std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The first part of a temporary name: "." and at most 200 characters of the target's name,
// short enough that a temporary name never fails where the target name would not.
std::string temporaryStem(const std::string& base) {
    std::string stem(1, '.');
    stem.append(base, 0, 200);
    stem += '.';
    return stem;
}

bool allDigits(const std::string& text) {
    if (text.empty() || text.size() > 18) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// For a name of the form ".BASE.PID.N.tmp": BASE and PID. False for any other name.
bool parseTemporaryName(const std::string& name, std::string& base, long long& pid) {
    const std::string suffix = ".tmp";
    if (name.size() < 8 || name[0] != '.' || name.compare(name.size() - 4, 4, suffix) != 0)
        return false;
    std::string rest = name.substr(1, name.size() - 5);
    size_t dot = rest.rfind('.');
    if (dot == std::string::npos || !allDigits(rest.substr(dot + 1))) return false;
    rest.resize(dot);
    dot = rest.rfind('.');
    if (dot == std::string::npos || dot == 0 || !allDigits(rest.substr(dot + 1))) return false;
    pid = std::stoll(rest.substr(dot + 1));
    base = rest.substr(0, dot);
    return true;
}

bool processGone(long long pid) {
    if (pid <= 0 || pid > INT_MAX) return true;
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The last part of the path fits the directory's file system.
bool nameFits(const std::string& path) {
    std::string base = baseName(path);
    long limit = pathconf(containingDirectory(path).c_str(), _PC_NAME_MAX);
    if (limit <= 0) limit = NAME_MAX;
    return base.size() <= static_cast<size_t>(limit);
}

int flushAndClose(PendingFile& file) {
    int error = file.error;
    if (file.fd < 0) return error != 0 ? error : kPathFileAccessError;
    if (error == 0 && fsync(file.fd) != 0 && errno != EINVAL)
        error = errorNumber(errno, file.target);
    int close_error = closeReporting(file.fd);
    file.fd = -1;
    if (error == 0 && close_error != 0) error = errorNumber(close_error, file.target);
    return error;
}

// Holds the lock file while it lives; nothing is locked when the name is empty.
struct DirectoryLock {
    int fd = -1;
    ~DirectoryLock() {
        if (fd >= 0) close(fd);  // closing releases the lock
    }
};

int takeLock(const std::string& lock_name, DirectoryLock& lock) {
    if (lock_name.empty()) return 0;
    std::string path = resolvePath(lock_name);
    lock.fd = openRetrying(path, O_RDWR | O_CREAT, 0666);
    if (lock.fd < 0) return errorNumber(errno, path);
    while (flock(lock.fd, LOCK_EX) != 0) {
        if (errno != EINTR) return errorNumber(errno, path);
    }
    return 0;
}

// Holds back every signal that can be held while it lives.
struct SignalsHeld {
    sigset_t previous;
    SignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &previous);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
};

// A second name for the file that a target replaces, ".NAME.old.PID.N.tmp" beside it, so
// that a commit that fails half way can put it back. Empty when the target is no regular
// file or the file system takes no second name.
std::string keepEarlier(const std::string& target) {
    struct stat info {};
    if (lstat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    std::string directory = containingDirectory(target);
    std::string stem = (directory == "." ? std::string() : directory + "/") +
                       temporaryStem(baseName(target)) + "old." + std::to_string(getpid()) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = stem + std::to_string(attempt) + ".tmp";
        if (link(target.c_str(), name.c_str()) == 0) return name;
        if (errno != EEXIST) return {};
    }
    return {};
}

// Renames every temporary file over its target. When one fails, the targets already
// replaced get their earlier files back (or go, where there was none), so that every target
// is as it was; only an earlier file that the file system let keep no second name (no hard
// links there, or one the user may not link) stays replaced. Returns 0 or the error number;
// `failed` is the file it concerns.
int renameAll(std::vector<PendingFile>& files, size_t& failed) {
    std::vector<std::string> earlier(files.size());
    std::vector<bool> existed(files.size());
    for (size_t k = 0; k < files.size(); ++k) {
        struct stat info {};
        existed[k] = lstat(files[k].target.c_str(), &info) == 0;
        earlier[k] = keepEarlier(files[k].target);
    }
    int error = 0;
    size_t renamed = 0;
    for (; renamed < files.size(); ++renamed) {
        PendingFile& file = files[renamed];
        if (rename(file.temporary.c_str(), file.target.c_str()) != 0) {
            error = errorNumber(errno, file.target);
            failed = renamed;
            break;
        }
    }
    if (error != 0) {
        for (size_t k = 0; k < renamed; ++k) {
            // A file that could not be kept under a second name stays replaced.
            if (!existed[k]) {
                unlink(files[k].target.c_str());
            } else if (!earlier[k].empty() &&
                       rename(earlier[k].c_str(), files[k].target.c_str()) == 0) {
                earlier[k].clear();
            }
        }
    }
    for (size_t k = 0; k < renamed; ++k) {
        releaseTemporary(files[k].slot);
        files[k].slot = -1;
        files[k].temporary.clear();
    }
    for (const std::string& name : earlier)
        if (!name.empty()) unlink(name.c_str());
    return error;
}

}  // namespace

std::string resolvePath(const std::string& name) {
    std::string resolved;
    size_t pos = 0;
    if (!name.empty() && isSeparator(name[0])) {
        resolved.push_back('/');
        while (pos < name.size() && isSeparator(name[pos]))
            ++pos;
    }
    // Once a component is missing nothing below it can exist, so the rest is kept as given.
    bool searching = true;
    while (pos < name.size()) {
        size_t end = pos;
        while (end < name.size() && !isSeparator(name[end]))
            ++end;
        std::string component = name.substr(pos, end - pos);
        std::string directory = resolved;
        if (!resolved.empty() && resolved.back() != '/') resolved += '/';
        if (searching && !entryExists(resolved + component) && component != "." &&
            component != "..") {
            std::string match = findIgnoringCase(directory, component);
            if (match.empty()) {
                searching = false;
            } else {
                component = match;
            }
        }
        resolved += component;
        pos = end;
        if (pos < name.size()) {
            // A trailing separator stays, so the name still means a directory.
            while (pos < name.size() && isSeparator(name[pos]))
                ++pos;
            if (pos == name.size()) resolved += '/';
        }
    }
    return resolved;
}

namespace {

// Reads the last `most` bytes of a regular file (all of a shorter one) into `contents`, whose
// room is used again; `whole` tells whether they are the whole file. Returns 0, or the error
// number of the failed open or read (and then `contents` is empty).
int readRegularFile(const std::string& name, size_t most, std::string& contents, bool& whole) {
    contents.clear();
    whole = true;
    if (unusableName(name)) return kBadFileName;
    std::string path = resolvePath(name);
    // Without O_NONBLOCK the open of a pipe would wait for a writer forever.
    int fd = openRetrying(path, O_RDONLY | O_NONBLOCK, 0);
    if (fd < 0) return errorNumber(errno, path);
    // A pipe, a device or a directory is no file of data: a pipe with a writer holding it
    // open would hold the read forever.
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return kPathFileAccessError;
    }
    clearNonBlocking(fd);
    const size_t size = info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0;
    off_t offset = off_t(size > most ? size - most : 0);
    whole = offset == 0;
    int result = 0;
    try {
        // The bytes go straight into `contents`, which grows when the file has grown since.
        size_t got = 0;
        contents.resize(size - size_t(offset) + 1);
        for (;;) {
            if (got == contents.size()) contents.resize(contents.size() * 2);
            ssize_t n = pread(fd, contents.data() + got, contents.size() - got, offset);
            if (n < 0) {
                if (errno == EINTR) continue;
                result = errorNumber(errno, path);
                break;
            }
            if (n == 0) break;
            got += size_t(n);
            offset += off_t(n);
        }
        contents.resize(result == 0 ? got : 0);
    } catch (const std::bad_alloc&) {
        result = kPathFileAccessError;
    } catch (const std::length_error&) {
        result = kPathFileAccessError;
    }
    if (result != 0) contents.clear();
    close(fd);
    return result;
}

}  // namespace

int readTextFile(const std::string& name, std::string& contents) {
    bool whole = true;
    return readRegularFile(name, SIZE_MAX, contents, whole);
}

int readTextFileEnd(const std::string& name, size_t most, std::string& contents, bool& whole) {
    return readRegularFile(name, most, contents, whole);
}

namespace {

// The lines of a text as views into it: a line ends at a line feed or at a carriage return and
// line feed, and with kBareCr at a carriage return alone as well; a final line without a line
// end counts too.
template <bool kBareCr>
void viewsOfLines(std::string_view text, std::vector<std::string_view>& lines) {
    lines.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = kBareCr ? text.find_first_of("\r\n", start) : text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        size_t length = end - start;
        if (!kBareCr && length > 0 && text[end - 1] == '\r') --length;
        lines.push_back(text.substr(start, length));
        start = end + 1;
        if (kBareCr && text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
}

template <bool kBareCr>
std::vector<std::string_view> viewsOfLines(std::string_view text) {
    std::vector<std::string_view> lines;
    viewsOfLines<kBareCr>(text, lines);
    return lines;
}

std::vector<std::string> copiesOf(const std::vector<std::string_view>& views) {
    return std::vector<std::string>(views.begin(), views.end());
}

}  // namespace

std::vector<std::string> splitLines(const std::string& contents) {
    return copiesOf(viewsOfLines<false>(contents));
}

std::vector<std::string> splitLinesAtEveryEnd(const std::string& contents) {
    return copiesOf(viewsOfLines<true>(contents));
}

std::vector<std::string_view> lineViews(const std::string& contents) {
    return viewsOfLines<false>(contents);
}

void lineViews(std::string_view contents, std::vector<std::string_view>& lines) {
    viewsOfLines<false>(contents, lines);
}

int writeTextFile(const std::string& name, const std::string& contents) {
    if (unusableName(name)) return kBadFileName;
    std::string path = resolvePath(name);
    // A pipe without a reader fails at once instead of holding the open.
    int fd = openRetrying(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK, 0666);
    if (fd < 0) return errorNumber(errno, path);
    clearNonBlocking(fd);
    int error = writeAll(fd, contents);
    int close_error = closeReporting(fd);
    if (error == 0) error = close_error;
    if (error == 0) return 0;
    // What was written is incomplete; a pipe or a device is left alone.
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) unlink(path.c_str());
    return errorNumber(error, path);
}

int replaceFile(const std::string& name, const std::string& contents) {
    if (unusableName(name)) return kBadFileName;
    return replaceFileAt(resolvePath(name), contents);
}

int replaceFileAt(const std::string& path, const std::string& contents) {
    std::vector<PendingFile> files(1);
    int error = beginPendingFileAt(path, files[0]);
    if (error != 0) return error;
    writePending(files[0], contents);
    size_t failed = 0;
    return commitPendingFiles(files, {}, failed);
}

bool isDirectory(const std::string& name) {
    if (unusableName(name)) return false;
    return directoryExists(resolvePath(name));
}

std::string currentDirectory() {
    std::string path(256, '\0');
    while (getcwd(path.data(), path.size()) == nullptr) {
        if (errno != ERANGE || path.size() > (1u << 20)) return ".";
        path.resize(path.size() * 2);
    }
    path.resize(path.find('\0'));
    return path;
}

int probeReplace(const std::string& name) {
    if (unusableName(name)) return kBadFileName;
    std::string path = resolvePath(name);
    if (directoryExists(path)) return errorNumber(EISDIR, path);
    std::string directory = containingDirectory(path);
    std::string stem = (directory == "." ? std::string() : directory + "/") + ".probe." +
                       std::to_string(getpid()) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string probe = stem + std::to_string(attempt) + ".tmp";
        int fd = openRetrying(probe, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return errorNumber(errno, path);
        }
        close(fd);
        unlink(probe.c_str());
        return 0;
    }
    return kPathFileAccessError;
}

int listFiles(const std::string& directory, std::vector<std::string>& names) {
    names.clear();
    if (unusableName(directory)) return kBadFileName;
    std::string path = resolvePath(directory);
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) return errorNumber(errno, path);
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        struct stat info {};
        std::string full = path + "/" + entry->d_name;
        if (stat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            names.emplace_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return 0;
}

int makeDirectory(const std::string& name) {
    if (unusableName(name)) return kBadFileName;
    std::string path = resolvePath(name);
    if (directoryExists(path)) return 0;
    if (mkdir(path.c_str(), 0777) == 0) return 0;
    return errorNumber(errno, path);
}

}  // namespace platform

namespace platform {

void removeTemporaryFiles() {
    for (int slot = 0; slot < kTemporarySlots; ++slot) {
        if (g_temporary_used[slot]) unlink(g_temporary_paths[slot]);
    }
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : target(std::move(other.target)),
      temporary(std::move(other.temporary)),
      fd(other.fd),
      error(other.error),
      slot(other.slot) {
    other.temporary.clear();
    other.fd = -1;
    other.slot = -1;
}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
    if (this != &other) {
        discardPendingFile(*this);
        target = std::move(other.target);
        temporary = std::move(other.temporary);
        fd = other.fd;
        error = other.error;
        slot = other.slot;
        other.temporary.clear();
        other.fd = -1;
        other.slot = -1;
    }
    return *this;
}

PendingFile::~PendingFile() {
    discardPendingFile(*this);
}

int checkOutputName(const std::string& name) {
    if (unusableName(name)) return kBadFileName;
    std::string path = resolvePath(name);
    if (holdsForbiddenCharacter(baseName(path))) return kBadFileName;
    if (!directoryExists(containingDirectory(path))) return errorNumber(ENOENT, path);
    if (!nameFits(path) || path.size() >= kTemporaryPathSize - 32) return kBadFileName;
    return probeReplace(name);
}

int beginPendingFile(const std::string& name, PendingFile& file) {
    if (unusableName(name)) {
        discardPendingFile(file);
        file.error = 0;
        return kBadFileName;
    }
    return beginPendingFileAt(resolvePath(name), file);
}

int beginPendingFileAt(const std::string& path, PendingFile& file) {
    discardPendingFile(file);
    file.error = 0;
    if (unusableName(path)) return kBadFileName;
    file.target = path;
    std::string directory = containingDirectory(file.target);
    std::string stem = (directory == "." ? std::string() : directory + "/") +
                       temporaryStem(baseName(file.target)) + std::to_string(getpid()) + ".";
    if (stem.size() + 8 >= kTemporaryPathSize) return kBadFileName;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temporary = stem + std::to_string(attempt) + ".tmp";
        // Registered before it exists, so that no moment leaves it unguarded.
        int slot = registerTemporary(temporary);
        if (slot < 0) return kTooManyFiles;
        int fd = openRetrying(temporary, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0) {
            int error = errno;
            releaseTemporary(slot);
            if (error == EEXIST) continue;
            return errorNumber(error, file.target);
        }
        file.fd = fd;
        file.slot = slot;
        file.temporary = temporary;
        // The file replaced keeps its permission bits; a new one gets those of the umask.
        struct stat existing {};
        if (stat(file.target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
            fchmod(fd, existing.st_mode & 07777);
        }
        return 0;
    }
    return kPathFileAccessError;
}

void writePending(PendingFile& file, std::string_view bytes) {
    if (file.error != 0 || bytes.empty()) return;
    if (file.fd < 0) {
        file.error = kPathFileAccessError;
        return;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(file.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            file.error = errorNumber(n < 0 ? errno : EIO, file.target);
            return;
        }
        done += static_cast<size_t>(n);
    }
}

int commitPendingFiles(std::vector<PendingFile>& files, const std::string& lock_name,
                       size_t& failed) {
    failed = 0;
    int error = 0;
    for (size_t k = 0; k < files.size() && error == 0; ++k) {
        error = flushAndClose(files[k]);
        if (error != 0) failed = k;
    }
    DirectoryLock lock;
    if (error == 0) error = takeLock(lock_name, lock);
    if (error == 0) {
        SignalsHeld held;
        // A directory that took a target's place while the files were written fails here,
        // before anything is replaced.
        for (size_t k = 0; k < files.size() && error == 0; ++k) {
            if (directoryExists(files[k].target)) {
                error = errorNumber(EISDIR, files[k].target);
                failed = k;
            }
        }
        if (error == 0) error = renameAll(files, failed);
    }
    if (error != 0) {
        for (PendingFile& file : files)
            discardPendingFile(file);
    }
    return error;
}

void discardPendingFile(PendingFile& file) {
    if (file.fd >= 0) close(file.fd);
    file.fd = -1;
    if (!file.temporary.empty()) unlink(file.temporary.c_str());
    file.temporary.clear();
    releaseTemporary(file.slot);
    file.slot = -1;
}

void removeStaleTemporaries(const std::string& directory, const std::string& target_base) {
    std::string path = directory.empty() ? std::string(".") : resolvePath(directory);
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> stale;
    std::string wanted = target_base.substr(0, 200);
    while (dirent* entry = readdir(dir)) {
        std::string base;
        long long pid = 0;
        if (!parseTemporaryName(entry->d_name, base, pid)) continue;
        if (!wanted.empty() && !equalIgnoringCase(wanted, base.c_str())) {
            // The earlier file a commit keeps under a second name belongs to the target too.
            bool kept = base.size() > 4 && base.compare(base.size() - 4, 4, ".old") == 0 &&
                        equalIgnoringCase(wanted, base.substr(0, base.size() - 4).c_str());
            if (!kept) continue;
        }
        if (pid == getpid() || !processGone(pid)) continue;
        stale.push_back(path + "/" + entry->d_name);
    }
    closedir(dir);
    for (const std::string& name : stale) {
        struct stat info {};
        if (lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode)) unlink(name.c_str());
    }
}

void removeStaleTemporariesOf(const std::string& name) {
    if (unusableName(name)) return;
    std::string path = resolvePath(name);
    removeStaleTemporaries(containingDirectory(path), baseName(path));
}

}  // namespace platform
