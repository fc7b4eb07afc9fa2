#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <stdexcept>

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

int readTextFile(const std::string& name, std::string& contents) {
    contents.clear();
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
    int result = 0;
    try {
        std::string data;
        if (S_ISREG(info.st_mode) && info.st_size > 0) {
            data.reserve(static_cast<size_t>(info.st_size));
        }
        char buffer[65536];
        for (;;) {
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) continue;
                result = errorNumber(errno, path);
                break;
            }
            if (n == 0) break;
            data.append(buffer, static_cast<size_t>(n));
        }
        if (result == 0) contents.swap(data);
    } catch (const std::bad_alloc&) {
        result = kPathFileAccessError;
    } catch (const std::length_error&) {
        result = kPathFileAccessError;
    }
    close(fd);
    return result;
}

namespace {

// The lines of a text as views into it: a line ends at a line feed or at a carriage return and
// line feed, and with kBareCr at a carriage return alone as well; a final line without a line
// end counts too.
template <bool kBareCr>
std::vector<std::string_view> viewsOfLines(std::string_view text) {
    std::vector<std::string_view> lines;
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
    if (unusableName(path)) return kBadFileName;
    std::string directory = containingDirectory(path);
    size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // Short enough that a temporary name never fails where the target name would not.
    std::string stem(1, '.');
    stem += base.substr(0, 200) + "." + std::to_string(getpid()) + ".";

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = (directory == "." ? std::string() : directory + "/") + stem +
                    std::to_string(attempt) + ".tmp";
        fd = openRetrying(temporary, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && errno != EEXIST) return errorNumber(errno, path);
    }
    if (fd < 0) return kPathFileAccessError;

    // The file replaced keeps its permission bits; a new one gets those of the umask.
    struct stat existing {};
    if (stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        fchmod(fd, existing.st_mode & 07777);
    }
    int error = writeAll(fd, contents);
    if (error == 0 && fsync(fd) != 0 && errno != EINVAL) error = errno;
    int close_error = closeReporting(fd);
    if (error == 0) error = close_error;
    if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(temporary.c_str());
        return errorNumber(error, path);
    }
    return 0;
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
