#include "platform/files.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A fresh directory per test, removed afterwards.
class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/platform_files_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir, ignored);
    }

    std::string at(const std::string& relative) const { return dir + "/" + relative; }

    void put(const std::string& relative, const std::string& contents) const {
        fs::create_directories(fs::path(at(relative)).parent_path());
        std::ofstream(at(relative), std::ios::binary) << contents;
    }

    std::string get(const std::string& relative) const {
        std::ifstream in(at(relative), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    // The names in a directory of the fixture, sorted.
    std::vector<std::string> entries(const std::string& relative = ".") const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(at(relative))) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir;
};

// Runs the action in a child process and returns its exit status, so limits set for the
// action do not touch the test process.
template <typename Action>
int inChild(Action action) {
    pid_t pid = fork();
    if (pid == 0) _exit(action());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FilesTest, FailedOpensGiveTheirErrorNumbers) {
    put("file.txt", "x");
    fs::create_directory(at("sub"));
    struct Case {
        std::string name;
        int read_error;
        int write_error;
    };
    const Case cases[] = {
        {at("missing.csv"), platform::kFileNotFound, 0},
        {at("sub\\missing.csv"), platform::kFileNotFound, 0},
        {at("nodir\\missing.csv"), platform::kPathNotFound, platform::kPathNotFound},
        {at("nodir/deeper/missing.csv"), platform::kPathNotFound, platform::kPathNotFound},
        {at("file.txt\\inside.csv"), platform::kPathNotFound, platform::kPathNotFound},
        {at("sub"), platform::kPathFileAccessError, platform::kPathFileAccessError},
        {at(std::string(300, 'A') + ".CSV"), platform::kBadFileName, platform::kBadFileName},
        {at("A?B.CSV"), platform::kBadFileName, 0},
        {"", platform::kBadFileName, platform::kBadFileName},
        {at(std::string("A\0B.CSV", 7)), platform::kBadFileName, platform::kBadFileName},
    };
    for (const Case& c : cases) {
        std::string contents = "stale";
        EXPECT_EQ(platform::readTextFile(c.name, contents), c.read_error) << c.name;
        EXPECT_EQ(contents, "") << c.name;
    }
    // Writing creates what reading could not find; the rest fails the same way.
    for (const Case& c : cases) {
        EXPECT_EQ(platform::writeTextFile(c.name, "new"), c.write_error) << c.name;
    }
    EXPECT_EQ(get("missing.csv"), "new");
}

// Runs the action in a child as an unprivileged user, so that permissions hold even when
// the tests run as root. Returns the action's result, or -1 when the child could not
// become that user.
template <typename Action>
int inUnprivilegedChild(Action action) {
    return inChild([&] {
        if (geteuid() == 0) {
            const gid_t nobody_group = 65534;
            const uid_t nobody = 65534;
            if (setgroups(0, nullptr) != 0 || setgid(nobody_group) != 0 || setuid(nobody) != 0) {
                return 255;
            }
        }
        return action();
    });
}

TEST_F(FilesTest, PermissionDeniedIs70) {
    put("locked.txt", "secret");
    chmod(at("locked.txt").c_str(), 0);
    fs::create_directory(at("readonly"));
    chmod(at("readonly").c_str(), 0555);
    // The unprivileged user must be able to reach the fixture.
    chmod(dir.c_str(), 0755);
    std::string locked = at("locked.txt");
    std::string inside_readonly = at("readonly/new.txt");
    EXPECT_EQ(inUnprivilegedChild([&] {
                  std::string contents;
                  return platform::readTextFile(locked, contents);
              }),
              platform::kPermissionDenied);
    EXPECT_EQ(inUnprivilegedChild([&] { return platform::writeTextFile(inside_readonly, "x"); }),
              platform::kPermissionDenied);
    EXPECT_EQ(inUnprivilegedChild([&] { return platform::replaceFile(inside_readonly, "x"); }),
              platform::kPermissionDenied);
    EXPECT_EQ(entries("readonly"), std::vector<std::string>{});
}

TEST_F(FilesTest, AFullDiskOrTheFileSizeLimitIs61AndLeavesNoPartialFile) {
    // A device that is always full: the write fails with no space left, and the device
    // itself is not removed.
    if (access("/dev/full", W_OK) == 0) {
        EXPECT_EQ(platform::writeTextFile("/dev/full", "rows"), platform::kDiskFull);
        EXPECT_TRUE(fs::exists("/dev/full"));
    }
    put("REPORT.TXT", "earlier report");
    std::string fresh = at("FRESH.TXT");
    std::string earlier = at("REPORT.TXT");
    struct Case {
        const char* name;
        std::function<int()> write;
    };
    const Case cases[] = {
        {"new file", [&] { return platform::writeTextFile(fresh, std::string(1000, 'n')); }},
        {"replaced file", [&] { return platform::replaceFile(earlier, std::string(1000, 'n')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int result = inChild([&] {
            signal(SIGXFSZ, SIG_IGN);
            rlimit small{4, 4};
            setrlimit(RLIMIT_FSIZE, &small);
            return c.write();
        });
        EXPECT_EQ(result, platform::kDiskFull);
        EXPECT_EQ(get("REPORT.TXT"), "earlier report");
        EXPECT_EQ(entries(), std::vector<std::string>{"REPORT.TXT"});
    }
}

TEST_F(FilesTest, AReplacedFileKeepsItsPermissions) {
    put("OUTPUT.CSV", "old");
    ASSERT_EQ(chmod(at("OUTPUT.CSV").c_str(), 0640), 0);
    EXPECT_EQ(platform::replaceFile(at("OUTPUT.CSV"), "new"), 0);
    struct stat info {};
    ASSERT_EQ(stat(at("OUTPUT.CSV").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(get("OUTPUT.CSV"), "new");
}

TEST_F(FilesTest, OnlyRegularFilesAreReadAndNothingWaitsForAWriter) {
    ASSERT_EQ(mkfifo(at("LONELY.CSV").c_str(), 0666), 0);
    ASSERT_EQ(mkfifo(at("HELD.CSV").c_str(), 0666), 0);
    fs::create_directory(at("FOLDER.CSV"));
    // A writer that holds the pipe open and never writes.
    int writer = open(at("HELD.CSV").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    for (const std::string& name :
         {at("LONELY.CSV"), at("HELD.CSV"), at("FOLDER.CSV"), std::string("/dev/null")}) {
        SCOPED_TRACE(name);
        // A read that waited would be ended by the alarm and show as -1.
        int result = inChild([&] {
            alarm(5);
            std::string contents = "stale";
            int error = platform::readTextFile(name, contents);
            return contents.empty() ? error : 254;
        });
        EXPECT_EQ(result, platform::kPathFileAccessError);
    }
    close(writer);
}

TEST_F(FilesTest, NoFreeDescriptorIs67) {
    put("file.txt", "x");
    std::string name = at("file.txt");
    int result = inChild([&] {
        rlimit none{0, 0};
        getrlimit(RLIMIT_NOFILE, &none);
        none.rlim_cur = 0;
        setrlimit(RLIMIT_NOFILE, &none);
        std::string contents;
        return platform::readTextFile(name, contents);
    });
    EXPECT_EQ(result, platform::kTooManyFiles);
}

TEST_F(FilesTest, FailedReadOfAnOpenFileIsDeviceError) {
    // Reading the process's own memory at address 0 fails with an I/O error.
    if (access("/proc/self/mem", R_OK) != 0) GTEST_SKIP() << "no /proc/self/mem";
    std::string contents = "stale";
    EXPECT_EQ(platform::readTextFile("/proc/self/mem", contents), platform::kDeviceIoError);
    EXPECT_EQ(contents, "");
}

TEST_F(FilesTest, NamesResolveIgnoringCaseWithEitherSeparator) {
    put("Data/Prices/IBM.csv", "1/2/2009,1,2,3,4,5\r\n");
    EXPECT_EQ(platform::resolvePath(at("DATA\\prices\\ibm.CSV")), at("Data/Prices/IBM.csv"));
    EXPECT_EQ(platform::resolvePath(at("data/PRICES\\\\Ibm.Csv")), at("Data/Prices/IBM.csv"));
    EXPECT_EQ(platform::resolvePath(at("DATA\\")), at("Data/"));
    // What does not exist keeps the name as given, below the last part that matched.
    EXPECT_EQ(platform::resolvePath(at("data\\Nope\\X.csv")), at("Data/Nope/X.csv"));

    std::string contents;
    EXPECT_EQ(platform::readTextFile(at("data\\prices\\ibm.csv"), contents), 0);
    EXPECT_EQ(contents, "1/2/2009,1,2,3,4,5\r\n");
    EXPECT_EQ(platform::readTextFile(at("data\\prices\\msft.csv"), contents),
              platform::kFileNotFound);
    EXPECT_EQ(platform::readTextFile(at("data\\nope\\ibm.csv"), contents), platform::kPathNotFound);

    EXPECT_TRUE(platform::isDirectory(at("DATA\\PRICES")));
    EXPECT_FALSE(platform::isDirectory(at("DATA\\PRICES\\IBM.CSV")));
    EXPECT_FALSE(platform::isDirectory(at("DATA\\MISSING")));
}

TEST_F(FilesTest, RelativeNamesResolveFromTheCurrentDirectory) {
    put("Data/IBM.csv", "rows");
    std::string before = fs::current_path();
    ASSERT_EQ(chdir(dir.c_str()), 0);
    std::string resolved = platform::resolvePath("data\\ibm.CSV");
    std::string contents;
    int error = platform::readTextFile("DATA\\IBM.CSV", contents);
    bool is_dir = platform::isDirectory("data");
    ASSERT_EQ(chdir(before.c_str()), 0);
    EXPECT_EQ(resolved, "Data/IBM.csv");
    EXPECT_EQ(error, 0);
    EXPECT_EQ(contents, "rows");
    EXPECT_TRUE(is_dir);
}

TEST_F(FilesTest, AnExactNameWinsOverOnesThatDifferInCase) {
    put("a.txt", "lower");
    put("A.TXT", "upper");
    EXPECT_EQ(platform::resolvePath(at("a.txt")), at("a.txt"));
    EXPECT_EQ(platform::resolvePath(at("A.TXT")), at("A.TXT"));
    // Neither is exact: the smallest name by bytes, whatever the directory order.
    EXPECT_EQ(platform::resolvePath(at("A.txt")), at("A.TXT"));
}

TEST_F(FilesTest, WritingReplacesTheFileThatMatchesIgnoringCase) {
    put("OUT/REPORT.TXT", "an older and longer report");
    EXPECT_EQ(platform::writeTextFile(at("out\\report.txt"), "new"), 0);
    EXPECT_EQ(entries("OUT"), std::vector<std::string>{"REPORT.TXT"});
    EXPECT_EQ(get("OUT/REPORT.TXT"), "new");
}

TEST_F(FilesTest, BytesSurviveAWriteAndReadUnchanged) {
    const std::string bytes("a\0b\r\nc\r\x1a\xff", 10);
    EXPECT_EQ(platform::writeTextFile(at("bytes.bin"), bytes), 0);
    std::string contents;
    EXPECT_EQ(platform::readTextFile(at("bytes.bin"), contents), 0);
    EXPECT_EQ(contents, bytes);
}

TEST_F(FilesTest, TheEndOfAFileOrAllOfAShortOne) {
    // Each length asked for with the bytes read and whether they are the whole file; the text
    // read before is replaced, whatever its length.
    put("PRICES.CSV", "1/2/2020,1\r\n1/3/2020,2\r\n");
    struct Case {
        size_t most;
        const char* bytes;
        bool whole;
    };
    const Case cases[] = {
        {12, "1/3/2020,2\r\n", false},
        {5, "0,2\r\n", false},
        {0, "", false},
        {24, "1/2/2020,1\r\n1/3/2020,2\r\n", true},
        {SIZE_MAX, "1/2/2020,1\r\n1/3/2020,2\r\n", true},
    };
    std::string contents(100000, 'x');
    for (const Case& c : cases) {
        bool whole = !c.whole;
        EXPECT_EQ(platform::readTextFileEnd(at("prices.csv"), c.most, contents, whole), 0);
        EXPECT_EQ(contents, c.bytes) << c.most;
        EXPECT_EQ(whole, c.whole) << c.most;
    }
    bool whole = false;
    EXPECT_EQ(platform::readTextFileEnd(at("none.csv"), 5, contents, whole),
              platform::kFileNotFound);
    EXPECT_EQ(contents, "");
}

TEST(SplitLines, EndsLinesAtLineFeedOrCarriageReturnLineFeed) {
    // Each text with its lines by splitLines and by splitLinesAtEveryEnd, where a carriage
    // return alone ends a line as well.
    struct Case {
        std::string text;
        std::vector<std::string> lines;
        std::vector<std::string> at_every_end;
    };
    const Case cases[] = {
        {"", {}, {}},
        {"a", {"a"}, {"a"}},
        {"a\n", {"a"}, {"a"}},
        {"a\r\n", {"a"}, {"a"}},
        {"a\r\nb\r\n", {"a", "b"}, {"a", "b"}},
        {"a\nb", {"a", "b"}, {"a", "b"}},
        {"a\r\nb", {"a", "b"}, {"a", "b"}},
        {"\n", {""}, {""}},
        {"\r\n\r\n", {"", ""}, {"", ""}},
        {"\n\nx\n", {"", "", "x"}, {"", "", "x"}},
        {"a\r\n\r\nb", {"a", "", "b"}, {"a", "", "b"}},
        {"a\n\n", {"a", ""}, {"a", ""}},
        {"a\rb\n", {"a\rb"}, {"a", "b"}},
        {"a\r\r\n", {"a\r"}, {"a", ""}},
        {"a\rb\nc\r\nd\r", {"a\rb", "c", "d\r"}, {"a", "b", "c", "d"}},
        {"\r\n\r", {"", "\r"}, {"", ""}},
        {"a\n\rb", {"a", "\rb"}, {"a", "", "b"}},
    };
    std::vector<std::string_view> views(3, "left from before");
    for (const Case& c : cases) {
        EXPECT_EQ(platform::splitLines(c.text), c.lines) << testing::PrintToString(c.text);
        platform::lineViews(c.text, views);
        EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), c.lines)
            << testing::PrintToString(c.text);
        EXPECT_EQ(platform::splitLinesAtEveryEnd(c.text), c.at_every_end)
            << testing::PrintToString(c.text);
    }
}

TEST_F(FilesTest, ReplaceFileReplacesTheTargetAndLeavesNothingElse) {
    put("OUTPUT.CSV", "old rows that are longer");
    EXPECT_EQ(platform::replaceFile(at("output.csv"), "new"), 0);
    EXPECT_EQ(get("OUTPUT.CSV"), "new");
    EXPECT_EQ(entries(), std::vector<std::string>{"OUTPUT.CSV"});

    EXPECT_EQ(platform::replaceFile(at("FRESH.CSV"), "made"), 0);
    EXPECT_EQ(get("FRESH.CSV"), "made");
}

TEST_F(FilesTest, ReplaceFileThatCannotWriteLeavesTheTargetUntouched) {
    put("OUTPUT.CSV", "old");
    fs::create_directory(at("AREPORT"));

    EXPECT_EQ(platform::replaceFile(at("missing\\OUTPUT.CSV"), "new"), platform::kPathNotFound);
    EXPECT_EQ(platform::replaceFile(at("areport"), "new"), platform::kPathFileAccessError);
    EXPECT_TRUE(fs::is_directory(at("AREPORT")));
    EXPECT_EQ(entries("AREPORT"), std::vector<std::string>{});

    // A write that fails half way: the file size limit stops it after a few bytes.
    std::string target = at("OUTPUT.CSV");
    int result = inChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit small{4, 4};
        setrlimit(RLIMIT_FSIZE, &small);
        return platform::replaceFile(target, std::string(1000, 'n'));
    });
    EXPECT_EQ(result, platform::kDiskFull);
    EXPECT_EQ(get("OUTPUT.CSV"), "old");
    EXPECT_EQ(entries(), (std::vector<std::string>{"AREPORT", "OUTPUT.CSV"}));
}

// Files committed together: a failure of any of them before the renames leaves every target
// as it was and no temporary file; the failing file is the one named.
TEST_F(FilesTest, FilesCommittedTogetherStandOrFallTogether) {
    struct Case {
        const char* name;
        std::function<void()> prepare;  // in the child, before the second file is begun
        int error;
        size_t failed;
    };
    const std::string second = at("SECOND.CSV");
    const Case cases[] = {
        {"room for the first file only",
         [] {
             rlimit small{1500, 1500};
             setrlimit(RLIMIT_FSIZE, &small);
         },
         platform::kDiskFull, 1},
        {"a directory in the way of the second",
         [&] {
             fs::remove(second);
             fs::create_directory(second);
         },
         platform::kPathFileAccessError, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        fs::remove_all(second, ignored);
        put("FIRST.TXT", "old first");
        put("SECOND.CSV", "old second");
        int result = inChild([&] {
            signal(SIGXFSZ, SIG_IGN);
            std::vector<platform::PendingFile> files(2);
            if (platform::beginPendingFile(at("FIRST.TXT"), files[0]) != 0) return 200;
            platform::writePending(files[0], std::string(1000, 'f'));
            c.prepare();
            if (platform::beginPendingFile(second, files[1]) != 0) return 201;
            platform::writePending(files[1], std::string(2000, 's'));
            size_t failed = 99;
            int error = platform::commitPendingFiles(files, at(".lock"), failed);
            return failed == c.failed ? error : 202;
        });
        EXPECT_EQ(result, c.error);
        EXPECT_EQ(get("FIRST.TXT"), "old first");
        if (!fs::is_directory(second)) {
            EXPECT_EQ(get("SECOND.CSV"), "old second");
        }
        std::vector<std::string> left = entries();
        left.erase(std::remove(left.begin(), left.end(), ".lock"), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"FIRST.TXT", "SECOND.CSV"}));
    }
}

// A rename that fails after an earlier one succeeded: the earlier target gets its old file
// back, so the pair still stands or falls together. The second directory stops taking new
// names once the files are written; root ignores that, so the commit runs as nobody.
TEST_F(FilesTest, ACommitThatFailsHalfWayPutsTheEarlierFilesBack) {
    fs::create_directory(at("A"));
    fs::create_directory(at("B"));
    put("A/FIRST.TXT", "old first");
    put("B/SECOND.CSV", "old second");
    chmod(dir.c_str(), 0755);
    // The user's own files, which the commit may give a second name.
    if (geteuid() == 0) {
        for (const char* name : {"A", "B", "A/FIRST.TXT", "B/SECOND.CSV"})
            if (chown(at(name).c_str(), 65534, 65534) != 0) GTEST_SKIP() << "no chown";
    }
    const std::string first = at("A/FIRST.TXT"), second = at("B/SECOND.CSV");
    const std::string lock = at("A/.lock"), second_dir = at("B");
    int result = inUnprivilegedChild([&] {
        std::vector<platform::PendingFile> files(2);
        if (platform::beginPendingFile(first, files[0]) != 0) return 200;
        if (platform::beginPendingFile(second, files[1]) != 0) return 201;
        platform::writePending(files[0], "new first");
        platform::writePending(files[1], "new second");
        chmod(second_dir.c_str(), 0555);
        size_t failed = 99;
        int error = platform::commitPendingFiles(files, lock, failed);
        chmod(second_dir.c_str(), 0755);
        return failed == 1 ? error : 202;
    });
    if (result == 255) GTEST_SKIP() << "cannot give up root";
    EXPECT_EQ(result, platform::kPermissionDenied);
    EXPECT_EQ(get("A/FIRST.TXT"), "old first");
    EXPECT_EQ(get("B/SECOND.CSV"), "old second");
    EXPECT_EQ(entries("A"), (std::vector<std::string>{".lock", "FIRST.TXT"}));
    // The temporary file in the directory that took no change stays until a later program
    // finds it after this one has ended.
    platform::removeStaleTemporaries(at("B"));
    EXPECT_EQ(entries("B"), std::vector<std::string>{"SECOND.CSV"});
}

TEST_F(FilesTest, NamesOfOutputsAreCheckedBeforeAnythingIsWritten) {
    fs::create_directory(at("TAKEN"));
    EXPECT_EQ(platform::checkOutputName(at("NEW.TXT")), 0);
    EXPECT_EQ(platform::checkOutputName(at(std::string(255, 'n'))), 0);
    EXPECT_EQ(platform::checkOutputName(at(std::string(256, 'n'))), platform::kBadFileName);
    EXPECT_EQ(platform::checkOutputName(at("A*B.TXT")), platform::kBadFileName);
    EXPECT_EQ(platform::checkOutputName(at("taken")), platform::kPathFileAccessError);
    EXPECT_EQ(platform::checkOutputName(at("NOWHERE/NEW.TXT")), platform::kPathNotFound);
    EXPECT_EQ(entries(), std::vector<std::string>{"TAKEN"});
}

// An ending signal removes the temporary files of a program without a terminal; a killed one
// leaves them, for removeStaleTemporaries to find once it has ended.
TEST_F(FilesTest, TemporaryFilesGoWithAnEndingSignalOrAfterTheProgramIsGone) {
    for (int signo : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(signo);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t pid = fork();
        if (pid == 0) {
            for (int s : {SIGTERM, SIGINT, SIGHUP})
                signal(s, SIG_DFL);
            platform::PendingFile report, csv;
            if (platform::beginPendingFile(at("R.TXT"), report) != 0) _exit(1);
            if (platform::beginPendingFile(at("R.csv"), csv) != 0) _exit(1);
            platform::writePending(report, "partial");
            (void)!write(ready[1], "x", 1);
            pause();
            _exit(2);
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        EXPECT_EQ(entries().size(), 2u);
        kill(pid, signo);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signo);
        if (signo != SIGKILL) {
            EXPECT_EQ(entries(), std::vector<std::string>{});
            continue;
        }
        const std::string killed = std::to_string(pid);
        EXPECT_EQ(entries(), (std::vector<std::string>{".R.TXT." + killed + ".0.tmp",
                                                       ".R.csv." + killed + ".0.tmp"}));
        // A file of the same pattern whose program runs (this one) and other names stay.
        put(".R.TXT." + std::to_string(getpid()) + ".0.tmp", "live");
        put(".R.TXT.x.0.tmp", "not of the pattern");
        platform::removeStaleTemporaries(dir, "R.csv");
        EXPECT_EQ(entries().size(), 3u) << "only the files of R.csv";
        platform::removeStaleTemporaries(dir);
        EXPECT_EQ(entries(),
                  (std::vector<std::string>{".R.TXT." + std::to_string(getpid()) + ".0.tmp",
                                            ".R.TXT.x.0.tmp"}));
    }
}

}  // namespace
