/*
 * Drives the engine's file functions against real temporary folders and checks both their return
 * values and what is left on disk. A write goes through a temporary file beside its target, then a
 * sync, a rename and a sync of the folder; two hooks on Files, shared by the whole process, let a
 * test fail, watch or stop those steps. The later tests cover reads that must fail cleanly,
 * private folders, UTF-8 repair, and overlays that catch a folder's writes before they reach the
 * disk.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"

#include "common/TempFolder.h"
#include "engine/io/Files.h"

using engine::Files;
using testing_support::TempFolder;

namespace {
// Clears the fault hook however the test ends.
struct FaultGuard {
    // A failed ASSERT returns from the test body at once, so resetting at the end of the body
    // would be skipped. The hooks are static, and one left set would act on the file calls of
    // later tests too.
    ~FaultGuard() {
        Files::faultHook = nullptr;
        Files::beforeRenameHook = nullptr;
    }
};

// Puts the named environment variables back as they were.
class EnvGuard {
public:
    // Construct this before changing a variable, since the values are read here. An unset variable
    // is stored as nullopt, which keeps it apart from one set to an empty string. The text is
    // copied because a later setenv may invalidate the pointer getenv returned.
    explicit EnvGuard(std::vector<std::string> names) {
        for (auto& n : names) {
            const char* v = std::getenv(n.c_str());
            saved_.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    ~EnvGuard() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Sorted, because directory_iterator gives entries in no fixed order and the callers compare whole
// lists.
std::vector<std::string> entriesIn(const TempFolder& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

TEST(Files, ReadLinesEndsLinesAtLfCrAndCrLf) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // A terminator ends a line rather than starting another, so "\n" is one empty line and "" is
    // none. CR LF must count once: in "a\r\n\r\nb\n", counting each character would give three
    // blank lines between a and b instead of one. The last case expects a leading byte order mark
    // to be dropped, or the first column name would carry it.
    const std::vector<Case> cases = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\n\r\nb\n", {"a", "", "b"}},
        {"\n", {""}},
        {"", {}},
        {"x\ty", {"x\ty"}},
        {"\xEF\xBB\xBFid,name\n1,A", {"id,name", "1,A"}},
    };
    TempFolder dir;
    for (const auto& c : cases) {
        const auto path = dir.write("lines.txt", c.text);
        const auto lines = Files::ReadLines(path);
        ASSERT_TRUE(lines.has_value());
        EXPECT_EQ(*lines, c.lines) << testing::PrintToString(c.text);
    }
    // A missing file gives nullopt, while the empty file above gives an empty list.
    EXPECT_FALSE(Files::ReadLines(dir.file("missing.txt")).has_value());
}

TEST(Files, WriteAllTextReplacesTheFileAndLeavesNoTemporary) {
    TempFolder dir;
    const auto path = dir.file("save.json");
    ASSERT_TRUE(Files::WriteAllText(path, "first"));
    // The second write finds the target already there, so the rename has to replace it.
    ASSERT_TRUE(Files::WriteAllText(path, "second"));
    EXPECT_EQ(Files::ReadAllText(path), "second");
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
    EXPECT_TRUE(Files::Exists(path));
    EXPECT_FALSE(Files::Exists(dir.path()));  // a folder is not a file
}

TEST(Files, WriteInterruptedBeforeRenameKeepsThePreviousFile) {
    TempFolder dir;
    const auto path = dir.file("save.json");
    ASSERT_TRUE(Files::WriteAllText(path, "old and whole"));
    std::string seenTemp;
    // The hook gets the temporary file's path once it is written but not yet renamed. Returning
    // false ends the write there, so WriteAllText reports failure and the target is still
    // untouched.
    Files::beforeRenameHook = [&](const std::string& temp) {
        seenTemp = temp;
        return false;  // the process "dies" here
    };
    EXPECT_FALSE(Files::WriteAllText(path, "new"));
    Files::beforeRenameHook = nullptr;
    EXPECT_EQ(Files::ReadAllText(path), "old and whole");
    // The temporary must sit in the target's own folder: rename cannot move a file between file
    // systems, and a temporary kept elsewhere might be on another one.
    EXPECT_EQ(std::filesystem::path(seenTemp).parent_path(), std::filesystem::path(path).parent_path());
}

TEST(Files, WriteCreatesAMissingFolderAndFailsWhereItCannot) {
    TempFolder dir;
    // The data folder may be removed while the game runs.
    EXPECT_TRUE(Files::WriteAllText(dir.file("gone/save.json"), "x"));
    EXPECT_EQ(Files::ReadAllText(dir.file("gone/save.json")), "x");
    // A regular file used as a folder name: no folder can be created there, so the write has to
    // fail, log it and leave the file's text alone.
    const auto blocker = dir.write("file", "not a folder");
    engine::LogCapture log;
    EXPECT_FALSE(Files::WriteAllText(blocker + "/save.json", "x"));
    EXPECT_TRUE(log.contains("Cannot write file"));
    EXPECT_EQ(TempFolder::read(blocker), "not a folder");
}

TEST(Files, WriteFailsWhenTheSyncFailsAndKeepsThePreviousFile) {
    TempFolder dir;
    FaultGuard guard;
    const auto path = dir.file("save.json");
    ASSERT_TRUE(Files::WriteAllText(path, "old"));
    // The hook is asked before an operation; a nonzero result is taken as that operation's errno,
    // and 0 lets it run. Here the open and the write succeed and the sync alone reports EIO, so a
    // temporary file exists that must be cleaned up.
    Files::faultHook = [](Files::FileOp op, const std::string&) { return op == Files::FileOp::Sync ? EIO : 0; };
    engine::LogCapture log;
    EXPECT_FALSE(Files::WriteAllText(path, "new"));
    EXPECT_TRUE(log.contains("Cannot write file"));
    EXPECT_EQ(Files::ReadAllText(path), "old");
    EXPECT_EQ(entriesIn(dir), std::vector<std::string>{"save.json"});  // no temporary left behind
}

TEST(Files, WriteSyncsTheFolderAfterTheRename) {
    TempFolder dir;
    FaultGuard guard;
    std::vector<std::pair<Files::FileOp, std::string>> ops;
    Files::faultHook = [&](Files::FileOp op, const std::string& p) {
        ops.emplace_back(op, p);
        return 0;
    };
    ASSERT_TRUE(Files::WriteAllText(dir.file("save.json"), "x"));
    // Must stop the test when it fails: size() is unsigned, so with fewer than two entries size()
    // - 2 would wrap round and index far outside the vector.
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops[ops.size() - 2].first, Files::FileOp::Rename);
    // The new name lives in the folder, not in the file, so the folder is synced last; synced
    // before the rename, it would not cover the new name.
    EXPECT_EQ(ops.back().first, Files::FileOp::SyncFolder);
    EXPECT_EQ(std::filesystem::path(ops.back().second), std::filesystem::path(dir.path()));
}

TEST(Files, WriteOpensItsTemporaryFileExclusively) {
    TempFolder dir;
    FaultGuard guard;
    const auto path = dir.file("save.json");
    const auto victim = dir.write("victim", "untouched");
    // Someone plants a link where the temporary file is about to be made.
    bool planted = false;
    Files::faultHook = [&](Files::FileOp op, const std::string& p) {
        // The link goes in just before the first open. An exclusive open refuses an existing name,
        // links included, so the victim is not written through. Planting once leaves the next
        // attempt a free name, which is how the write can still return true.
        if (op == Files::FileOp::Open && !planted) {
            std::filesystem::create_symlink(victim, p);
            planted = true;
        }
        return 0;
    };
    EXPECT_TRUE(Files::WriteAllText(path, "new"));
    Files::faultHook = nullptr;
    EXPECT_EQ(TempFolder::read(victim), "untouched");
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(Files::ReadAllText(path), "new");
}

TEST(Files, WithoutAHomeFolderTheDataFolderIsPrivate) {
    TempFolder dir;
    // Each variable the test touches is listed here, TMPDIR included, so that all of them are put
    // back afterwards.
    EnvGuard env({"QUELLORA_DATA_DIR", "XDG_DATA_HOME", "HOME", "QUELLORA_CACHE_DIR", "XDG_CACHE_HOME", "TMPDIR"});
    for (const char* v : {"QUELLORA_DATA_DIR", "XDG_DATA_HOME", "HOME", "QUELLORA_CACHE_DIR", "XDG_CACHE_HOME"})
        ::unsetenv(v);
    ::setenv("TMPDIR", dir.path().c_str(), 1);
    // Another user got there first with a folder everyone may write to.
    const auto shared = std::filesystem::path(dir.path()) / ("quellora-data-" + std::to_string(::getuid()));
    std::filesystem::create_directories(shared);
    std::filesystem::permissions(shared, std::filesystem::perms::all);
    // Empty options and no home variables leave the engine to pick both folders itself, under
    // TMPDIR. The folder planted there has the expected name and the right owner but mode 0777, so
    // its permissions are what must rule it out.
    engine::Engine eng{engine::EngineOptions{}};
    for (const std::string& folder : {eng.options().persistentDataPath, eng.options().temporaryCachePath}) {
        struct stat st {};
        // lstat does not follow links, so a link to a folder would fail the S_ISDIR check instead
        // of passing as its target.
        ASSERT_EQ(::lstat(folder.c_str(), &st), 0) << folder;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << folder;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
        EXPECT_EQ(st.st_uid, ::getuid()) << folder;
    }
    EXPECT_NE(std::filesystem::path(eng.options().persistentDataPath), shared);
}

TEST(Files, CombineJoinsWithOneSeparator) {
    EXPECT_EQ(Files::Combine("/data", "a.sav"), "/data/a.sav");
    EXPECT_EQ(Files::Combine("/data/", "a.sav"), "/data/a.sav");
    // An empty folder adds no separator; "/a.sav" would point at the root instead of the current
    // folder.
    EXPECT_EQ(Files::Combine("", "a.sav"), "a.sav");
}

// A temporary is the target's name, ".tmp", the writer's process id, "_" and a number. Of the four
// candidates just one goes: 99999999 is above the highest process id Linux hands out, process 1 is
// running, "x" is not an id, and the last belongs to other.json.
TEST(Files, OnlyTemporariesOfAGoneWriterAreStale) {
    TempFolder dir;
    const auto path = dir.file("save.json");
    dir.write("save.json", "kept");
    dir.write("save.json.tmp99999999_0", "gone writer");
    dir.write("save.json.tmp1_4", "live writer");  // pid 1 always runs
    dir.write("save.json.tmpx_1", "not a temporary name");
    dir.write("other.json.tmp99999999_0", "another file's");
    EXPECT_EQ(Files::RemoveStaleTemporaries(path), 1);
    EXPECT_EQ(entriesIn(dir), (std::vector<std::string>{"other.json.tmp99999999_0", "save.json", "save.json.tmp1_4",
                                                        "save.json.tmpx_1"}));
}

TEST(Files, ReadTellsAMissingFileFromOneThatCannotBeRead) {
    TempFolder dir;
    FaultGuard guard;
    const auto path = dir.write("a.txt", "abc");
    EXPECT_EQ(Files::Read(path).status, Files::ReadResult::Status::Ok);
    EXPECT_EQ(Files::Read(path).text, "abc");
    EXPECT_EQ(Files::Read(dir.file("none.txt")).status, Files::ReadResult::Status::Missing);
    EXPECT_EQ(Files::Read(dir.path()).status, Files::ReadResult::Status::Failed);  // a folder
    // The errno is kept in the result, so a caller can tell why the read failed and not just that
    // it did.
    EXPECT_EQ(Files::Read(dir.path()).error, EISDIR);
    // A named pipe: opening it to read would wait for a writer forever.
    const std::string pipe = dir.file("pipe.sav");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Read runs on another thread so that a hang becomes a failure after ten seconds. The future
    // from std::async waits for its task when destroyed, so a stuck reader must be released by
    // opening the pipe for writing before FAIL returns, or the test would hang there.
    auto read = std::async(std::launch::async, [&] { return Files::Read(pipe); });
    if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ::close(::open(pipe.c_str(), O_WRONLY));  // lets the stuck reader go
        FAIL() << "reading a named pipe hangs";
    }
    const Files::ReadResult fromPipe = read.get();
    EXPECT_EQ(fromPipe.status, Files::ReadResult::Status::Failed);
    EXPECT_EQ(fromPipe.why(), "not a regular file");
    // Now each operation fails, though the file is there and was read above. Running out of
    // descriptors must come back as Failed, not Missing, since a caller may replace a file it
    // believes is absent.
    Files::faultHook = [](Files::FileOp, const std::string&) { return EMFILE; };
    const auto r = Files::Read(path);
    EXPECT_EQ(r.status, Files::ReadResult::Status::Failed);
    EXPECT_EQ(r.error, EMFILE);
    EXPECT_FALSE(Files::ReadAllText(path).has_value());
}

TEST(Files, PrivateFoldersAreFreshAndClosedToOthers) {
    const std::string a = Files::MakePrivateFolder("quellora-test-private-");
    const std::string b = Files::MakePrivateFolder("quellora-test-private-");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    // The same prefix twice must still give two different folders.
    EXPECT_NE(a, b);
    for (const auto& folder : {a, b}) {
        struct stat st {};
        ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_TRUE(std::filesystem::is_empty(folder));
        // These folders are not inside a TempFolder, so the test removes them itself.
        std::filesystem::remove_all(folder);
    }
}

TEST(Files, InvalidUtf8IsReplacedAndValidTextKept) {
    const std::string r = "\xEF\xBF\xBD";
    // Replacement goes byte by byte, not once per bad sequence: the cut-off pair E2 82 before "x"
    // gives two marks, and the three-byte surrogate gives three. The literal after \xFF is split
    // because a hex escape takes in as many hex digits as follow, and "b" is one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain 01/31/2024", "plain 01/31/2024"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},  // é € emoji
        {"a\xFF"
         "b",
         "a" + r + "b"},
        {"\xC3", r},                          // cut short
        {"\xC0\xAF", r + r},                  // overlong
        {"\xED\xA0\x80", r + r + r},          // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // past the last code point
        {"\xE2\x82"
         "x",
         r + r + "x"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Files::ReplaceInvalidUtf8(in), out) << testing::PrintToString(in);
}

TEST(Files, AnOverlaidFolderKeepsItsWritesInMemoryAboveTheDisk) {
    TempFolder dir;
    dir.write("kept.txt", "from disk");
    dir.write("broken.sav", "{");
    const auto saved = dir.file("save.json"), log = dir.file("events.jsonl");
    {
        // The overlay lasts as long as this handle, so the inner block decides when it ends. While
        // it is held, reads look in memory first and fall back to the disk.
        const auto overlay = Files::OverlayFolder(dir.path(), Files::Overlay::Memory);
        ASSERT_TRUE(Files::WriteAllText(saved, "in memory"));
        ASSERT_TRUE(Files::WriteAllText(dir.file("kept.txt"), "replaced"));
        ASSERT_TRUE(Files::AppendText(log, "a\n"));
        ASSERT_TRUE(Files::AppendText(log, "b\n"));
        EXPECT_EQ(Files::ReadAllText(saved), "in memory");
        EXPECT_EQ(Files::ReadAllText(dir.file("kept.txt")), "replaced");
        EXPECT_EQ(Files::ReadLines(log), (std::vector<std::string>{"a", "b"}));
        EXPECT_TRUE(Files::Exists(saved));
        // broken.sav exists on disk only. Setting it aside must hide the old name and show its
        // text under the new one, all in memory, which is why the disk listing below still has
        // broken.sav.
        const auto aside = Files::KeepAside(dir.file("broken.sav"));
        ASSERT_TRUE(aside);
        EXPECT_FALSE(Files::Exists(dir.file("broken.sav")));
        EXPECT_EQ(Files::ReadAllText(*aside), "{");
        EXPECT_EQ(Files::Read(dir.file("none")).status, Files::ReadResult::Status::Missing);
        // Nothing of it reached the disk.
        EXPECT_EQ(entriesIn(dir), (std::vector<std::string>{"broken.sav", "kept.txt"}));
        EXPECT_EQ(TempFolder::read(dir.file("kept.txt")), "from disk");
    }
    // The handle gone, the disk is what readers see again.
    EXPECT_FALSE(Files::Exists(saved));
    EXPECT_EQ(Files::ReadAllText(dir.file("kept.txt")), "from disk");
    // A folder beside it is not overlaid.
    TempFolder other;
    // The overlay is taken again so that the write to the second folder happens while one is
    // active; without it, reaching the disk would prove nothing.
    const auto overlay = Files::OverlayFolder(dir.path(), Files::Overlay::Memory);
    ASSERT_TRUE(Files::WriteAllText(other.file("real.txt"), "disk"));
    EXPECT_EQ(TempFolder::read(other.file("real.txt")), "disk");
}

TEST(Files, ADiscardingOverlayKeepsNothing) {
    TempFolder dir;
    dir.write("old.txt", "old");
    // Writes and appends report success but are dropped. Unlike the memory overlay, this one does
    // not show the disk beneath either: old.txt reads as absent though it is still there.
    const auto overlay = Files::OverlayFolder(dir.path(), Files::Overlay::Discard);
    EXPECT_TRUE(Files::WriteAllText(dir.file("save.json"), "x"));
    EXPECT_TRUE(Files::AppendText(dir.file("log"), "x"));
    EXPECT_FALSE(Files::Exists(dir.file("save.json")));
    EXPECT_FALSE(Files::Exists(dir.file("old.txt")));
    EXPECT_EQ(entriesIn(dir), std::vector<std::string>{"old.txt"});
}
