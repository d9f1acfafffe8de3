#pragma once
// Whole-file text access on the local file system.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Files {
public:
    struct ReadResult {
        enum class Status { Ok, Missing, Failed };
        Status status = Status::Missing;
        std::string text;
        int error = 0;  // errno of a failed read; 0 for something else that is no regular file
        bool ok() const { return status == Status::Ok; }
        // Why it failed, in words.
        std::string why() const;
    };
    // Tells a missing file from one that is there but could not be read (no file
    // handles, no permission, no regular file): a caller must never write over the
    // latter. Never blocks on what only looks like a file (a named pipe, a device).
    static ReadResult Read(const std::string& path);
    // None when the file is missing or unreadable.
    static std::optional<std::string> ReadAllText(const std::string& path);
    // Writes a temporary file beside `path`, syncs it and renames it over `path`,
    // then syncs the folder, so a crash or power cut at any point leaves either the
    // previous file or the new one, whole. Creates the folder when it is missing.
    // False (and a log line) on failure.
    static bool WriteAllText(const std::string& path, const std::string& text);
    // Adds `text` at the end of the file, making it when missing; not synced
    // (logs that lose their last line in a crash). Only a regular file is added to,
    // never through a link or into a pipe. False on failure.
    static bool AppendText(const std::string& path, const std::string& text);
    // A temporary file beside `path` ("<path>.tmp<pid>_<n>"), made exclusively: a name that
    // is already there (a leftover, a planted link) is skipped, so nothing is written through
    // a link. The open descriptor, or -1 with `error` set.
    static int OpenTemporary(const std::string& path, std::string& temp, int& error);
    // Removes temporary files of `path` left by writes that were cut short.
    // Returns how many went.
    static int RemoveStaleTemporaries(const std::string& path);
    // Moves a file that cannot be used to "<path>.bad-<local time>" and keeps only
    // the newest `keep` such copies. The new copy's path, or none (logged) when the
    // move failed.
    static std::optional<std::string> KeepAside(const std::string& path, int keep = 3);
    // A fresh folder "<temp>/<prefix>XXXXXX" that only this user may enter; empty
    // (and a log line) on failure.
    static std::string MakePrivateFolder(const std::string& prefix);
    // "<base>-<uid>", made 0700 for this user; when something else already holds
    // that name (another owner, wider rights, a link), a fresh private folder instead.
    static std::string PrivateUserFolder(const std::string& base);
    // True for an existing regular file.
    static bool Exists(const std::string& path);
    // The size of the regular file at `path` (a link is not followed), 0 when there is none;
    // none when something else is there.
    static std::optional<uintmax_t> RegularFileSize(const std::string& path);
    // Lines as the platform's line reader gives them: a line ends at "\n", "\r"
    // or "\r\n"; a final break makes no empty last line; a UTF-8 byte-order mark
    // is dropped. None when unreadable.
    static std::optional<std::vector<std::string>> ReadLines(const std::string& path);
    static std::string Combine(const std::string& a, const std::string& b);
    // Splits text the way ReadLines splits a file.
    static std::vector<std::string> SplitLines(const std::string& text);
    // Text with every byte sequence that is not UTF-8 replaced by U+FFFD.
    static std::string ReplaceInvalidUtf8(const std::string& text);

    // Called with the path after each write WriteAllText made durable: where the file system
    // is itself only a copy (the browser's, kept in IndexedDB), the copy is brought up to date.
    static inline std::function<void(const std::string& path)> afterWriteHook;
    // While the returned handle lives, what is written under `folder` stays in
    // this process's memory (Discard: is dropped), and reads see it over what the
    // disk holds. For simulations and throw-away runs: their files are nobody's,
    // and their speed must not follow the disk.
    enum class Overlay { Memory, Discard };
    [[nodiscard]] static std::shared_ptr<void> OverlayFolder(const std::string& folder, Overlay kind);

    // Test seam: when set, called between writing the temporary file and the
    // rename; returning false makes the write fail there (as a crash would).
    static inline std::function<bool(const std::string& tempPath)> beforeRenameHook;
    // Test seam for faults the system rarely gives on demand: asked before each
    // step with the path it acts on; a nonzero errno makes that step fail with it.
    enum class FileOp { Open, Sync, Rename, SyncFolder };
    static inline std::function<int(FileOp op, const std::string& path)> faultHook;
};

}  // namespace engine
