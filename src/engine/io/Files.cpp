/*
 * Reads, replaces, extends and sets aside whole files, and splits or cleans the text that comes
 * out of them. Reading, writing, setting aside and the checks for size and existence ask the
 * in-memory overlay first and go to the disk only when it leaves the answer open. A disk write
 * goes through a temporary file whose name carries the process id, and the sweep for stale
 * temporaries reads that id back, so both sides of the name format must change together. The hooks
 * are shared static state read without a lock; set them before other threads use these methods.
 */
#include "engine/io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>

#include "engine/io/FileOverlay.h"
#include "engine/io/Log.h"
#include "engine/io/LogEscape.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// A nonzero answer is taken as the errno of the step and the real system call is skipped; without
// a hook the answer is 0 and the call runs.
int injected(Files::FileOp op, const std::string& path) { return Files::faultHook ? Files::faultHook(op, path) : 0; }

std::string describe(int error) { return std::strerror(error); }

// Moves `from` to `to` unless `to` exists, in one step; -1 with errno ENOSYS where the C
// library has no such call (the browser's), so the caller checks first instead.
int renameNoReplace(const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#else
    (void)from;
    (void)to;
    // Setting errno makes the stub fail like a system call, so KeepAside handles both builds in
    // one branch.
    errno = ENOSYS;
    return -1;
#endif
}

fs::path tempDir() {
    std::error_code ec;
    fs::path dir = fs::temp_directory_path(ec);
    // The lookup fails when the environment names a temporary folder that does not exist, for
    // instance.
    return ec ? fs::path("/tmp") : dir;
}

// "<name>.tmp<pid>_<n>": the pid tells whether the writer may still be at work.
std::optional<long long> temporaryOwner(const std::string& entry, const std::string& name) {
    // For the name "save.json", the entry "save.json.tmp4321_7" gives 4321, while
    // "save.json.tmp_7", "save.json.tmp4321_" and "save.json.tmp43x_7" give none.
    const std::string head = name + ".tmp";
    if (entry.size() <= head.size() || entry.compare(0, head.size(), head) != 0) return std::nullopt;
    const std::string rest = entry.substr(head.size());
    const size_t sep = rest.find('_');
    // The folder may hold names of any shape; at most 12 digits before the separator keeps stoll
    // from overflowing and throwing.
    if (sep == 0 || sep == std::string::npos || sep > 12 || sep + 1 == rest.size()) return std::nullopt;
    for (size_t i = 0; i < rest.size(); ++i)
        if (i != sep && !std::isdigit(static_cast<unsigned char>(rest[i]))) return std::nullopt;
    return std::stoll(rest.substr(0, sep));
}

bool processIsGone(long long pid) {
    // Zero and negative ids must not reach kill, where they address process groups, and a number
    // too large for pid_t could turn into another process's id in the cast. Our own id counts as
    // gone, as an earlier process may have had the same number, so sweep a path only while this
    // process is not writing it.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max() || pid == ::getpid()) return true;
    // Signal 0 delivers nothing and only tests for the process. EPERM means it exists under
    // another user, so ESRCH alone counts as gone.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Sort key of a kept-aside copy: its time stamp, then the number added when two
// copies fell in the same millisecond.
std::optional<std::pair<std::string, long>> asideKey(const std::string& entry, const std::string& head) {
    if (entry.size() <= head.size() || entry.compare(0, head.size(), head) != 0) return std::nullopt;
    std::string stamp = entry.substr(head.size());
    long n = 1;
    // The stamp is 8+1+6+1+3 = 19 characters of fixed-width fields, so comparing the text compares
    // the times. A "-2" after it gives the number 2; no suffix means 1. The limit of six digits
    // keeps stol in range.
    if (stamp.size() > 19 && stamp[19] == '-') {
        const std::string tail = stamp.substr(20);
        if (tail.empty() || tail.size() > 6 ||
            !std::all_of(tail.begin(), tail.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
            return std::nullopt;
        n = std::stol(tail);
        stamp.resize(19);
    }
    if (stamp.size() != 19) return std::nullopt;
    return std::make_pair(stamp, n);
}

}  // namespace

std::string Files::ReadResult::why() const { return error ? describe(error) : "not a regular file"; }

Files::ReadResult Files::Read(const std::string& path) {
    ReadResult r;
    // An entry without text reads as Missing with ENOENT, so a file removed from view, or any path
    // in a discarding folder, looks just like an absent one.
    if (const overlay::Entry e = overlay::Find(path); e.known) {
        r.status = e.text ? ReadResult::Status::Ok : ReadResult::Status::Missing;
        r.text = e.text.value_or("");
        r.error = e.text ? 0 : ENOENT;
        return r;
    }
    int err = injected(FileOp::Open, path);
    int fd = -1;
    if (!err) {
        // Without blocking: opening a named pipe for reading would wait for a writer forever.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) err = errno;
    }
    if (fd < 0) {
        // ENOTDIR means that something above the file is no folder, so the file cannot be there
        // either. Other errors, such as EACCES or EMFILE, leave open that it exists and must stay
        // Failed.
        r.status = (err == ENOENT || err == ENOTDIR) ? ReadResult::Status::Missing : ReadResult::Status::Failed;
        r.error = err;
        return r;
    }
    struct stat st {};
    // Asking the open descriptor, not the path, means the file checked is the file read, even if
    // the name is replaced in between.
    const bool statted = ::fstat(fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        // Taken before close can change errno. Pipes and devices have no errno to give and get 0,
        // which why() puts into words.
        r.error = !statted ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
        ::close(fd);
        r.status = ReadResult::Status::Failed;
        return r;
    }
    // A regular file never blocks, but reads as it would with the flag off.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            r.text.append(buf, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            // A read interrupted by a signal is simply tried again. A real error throws away what
            // was read so far, so half a file is never handed out as its text.
            r.error = errno;
            ::close(fd);
            r.status = ReadResult::Status::Failed;
            r.text.clear();
            return r;
        }
    }
    ::close(fd);
    r.status = ReadResult::Status::Ok;
    return r;
}

std::optional<std::string> Files::ReadAllText(const std::string& path) {
    ReadResult r = Read(path);
    if (!r.ok()) return std::nullopt;
    // A member of a local is not moved by a plain return, so without std::move the whole text
    // would be copied.
    return std::move(r.text);
}

int Files::OpenTemporary(const std::string& path, std::string& temp, int& error) {
    // Shared by all threads, so two writers in this process draw different numbers even for the
    // same path.
    static std::atomic<unsigned> counter{0};
    int fd = -1;
    error = 0;
    for (int attempt = 0; attempt < 64 && fd < 0; ++attempt) {
        temp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        error = injected(FileOp::Open, temp);
        if (!error) {
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
            if (fd < 0) error = errno;
        }
        // Only a taken name is worth another number. Other errors, such as a missing folder, would
        // come back each time; after 64 taken names the caller gets EEXIST.
        if (fd < 0 && error != EEXIST) break;
    }
    return fd;
}

bool Files::WriteAllText(const std::string& path, const std::string& text) {
    // An overlaid write ends here: no folder or temporary is made and no hook runs.
    if (overlay::Put(path, text)) return true;
    const fs::path target(path);
    // A bare name such as "a.txt" has no parent path, and the folder calls below need a real one.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    auto fail = [&](int error) {
        Log::Error("Cannot write file " + EscapeForLog(path) + " (" + describe(error) + ")");
        return false;
    };
    std::error_code ec;
    // The result is not checked: if the folder is still missing, opening the temporary fails and
    // supplies the reason for the log.
    fs::create_directories(folder, ec);  // the folder may have gone while the game runs

    // Same folder as the target, so the rename never crosses file systems.
    std::string temp;
    int err = 0;
    int fd = OpenTemporary(path, temp, err);
    if (fd < 0) return fail(err);

    // The error comes in by value, so errno is captured before close and unlink can overwrite it.
    // fd is set to -1 once closed, because closing the number again could hit a descriptor another
    // thread has since been given.
    auto abandon = [&](int error) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return fail(error);
    };
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon(errno);
        }
        // write may take less than it was offered: if 4096 of 10000 bytes went, the next call
        // offers the remaining 5904.
        done += static_cast<size_t>(n);
    }
    // The bytes must be durable before the rename makes them the file.
    err = injected(FileOp::Sync, temp);
    if (!err && ::fsync(fd) != 0) err = errno;
    if (err) return abandon(err);
    const int closed = ::close(fd);
    fd = -1;
    // Some file systems report a failed write only at close, so this must be known before the old
    // file is replaced.
    if (closed != 0) return abandon(errno);

    if (beforeRenameHook && !beforeRenameHook(temp)) {
        // What a crash before the rename leaves: the temp file, the old file untouched.
        Log::Error("Cannot write file " + EscapeForLog(path));
        // Unlike after abandon, the temporary stays, for RemoveStaleTemporaries to find.
        return false;
    }
    err = injected(FileOp::Rename, temp);
    if (!err && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
    if (err) return abandon(err);

    // Without this a power cut can bring the old file back.
    err = injected(FileOp::SyncFolder, folder.string());
    if (!err) {
        const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd < 0) {
            err = errno;
        } else {
            if (::fsync(dfd) != 0 && errno != EINVAL) err = errno;  // EINVAL: the file system has no such sync
            ::close(dfd);
        }
    }
    // The rename has already happened: false here means the new text is in place but may not
    // survive a power cut. Callers must not take false as proof that the old file is still there.
    if (err) {
        Log::Error("Wrote file " + EscapeForLog(path) + " but could not make it durable (" + describe(err) + ")");
        return false;
    }
    if (afterWriteHook) afterWriteHook(path);
    return true;
}

bool Files::AppendText(const std::string& path, const std::string& text) {
    if (const overlay::Entry e = overlay::Find(path); e.overlaid) {
        // The first append to a file the overlay does not know starts from the disk's text. A
        // discarding folder answers with no text, so the disk is not read, and Put drops the
        // result but still returns true.
        std::string whole = e.known ? e.text.value_or("") : ReadAllText(path).value_or("");
        return overlay::Put(path, whole + text);
    }
    // No link followed, no pipe waited on: only a regular file is added to.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // An error or a write of nothing ends the loop. What was already added stays in the file;
        // there is no rollback as in WriteAllText.
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // close stands first so that it runs even when a write failed.
    return ::close(fd) == 0 && ok;
}

int Files::RemoveStaleTemporaries(const std::string& path) {
    // An overlaid folder's writes never reach the disk, so they leave no temporaries.
    if (overlay::Find(path).overlaid) return 0;
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string name = target.filename().string();
    int removed = 0;
    std::error_code ec;
    // A folder that cannot be opened sets ec, so the loop is skipped and the result is 0 without
    // an exception.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const auto owner = temporaryOwner(it->path().filename().string(), name);
        // Deleting the temporary of a writer still at work would make its rename fail.
        if (!owner || !processIsGone(*owner)) continue;
        std::error_code sec;
        // symlink_status looks at the entry itself, and unlink removes a link rather than its
        // target.
        if (fs::is_directory(it->symlink_status(sec))) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    if (removed > 0)
        Log::Info("Removed " + std::to_string(removed) + " unfinished temporary file(s) of " + EscapeForLog(path));
    return removed;
}

std::optional<std::string> Files::KeepAside(const std::string& path, int keep) {
    if (const overlay::Entry e = overlay::Find(path); e.overlaid) {
        // In memory the name has no stamp, so a second call replaces the first copy and `keep`
        // plays no part. The file on the disk is not touched, only hidden from readers.
        const std::string aside = path + ".bad";
        overlay::Put(aside, e.known ? e.text : ReadAllText(path));
        overlay::Put(path, std::nullopt);
        return aside;
    }
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-%03d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    const std::string head = path + ".bad-";
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string nameHead = target.filename().string() + ".bad-";
    // Copies made within one millisecond are numbered on from the highest, so the
    // names keep their order even after older ones were removed.
    long first = 1;
    std::error_code ec;
    // If this stamp already has numbers 1 and 3, first becomes 4; the free 2 would sort before the
    // older 3.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (auto key = asideKey(it->path().filename().string(), nameHead); key && key->first == stamp)
            first = std::max(first, key->second + 1);
    // Never over an earlier copy: the next free name, moved there in one step.
    std::string aside;
    int err = 0;
    for (long n = first; n < first + 1000; ++n) {
        aside = head + stamp + (n > 1 ? "-" + std::to_string(n) : "");
        if (renameNoReplace(path.c_str(), aside.c_str()) == 0) {
            err = 0;
            break;
        }
        err = errno;
        if (err == EINVAL || err == ENOSYS) {
            // A file system without the no-replace rename: check, then move.
            if (fs::exists(fs::symlink_status(aside, ec))) continue;
            err = ::rename(path.c_str(), aside.c_str()) == 0 ? 0 : errno;
            break;
        }
        // EEXIST means the name was taken after the scan, so the next number is tried. Other
        // errors would not go away with another name.
        if (err != EEXIST) break;
    }
    if (err) {
        Log::Error("Could not keep " + EscapeForLog(path) + " aside (" + describe(err) + ")");
        return std::nullopt;
    }

    // Keep the newest few; the copy just made always stays.
    std::vector<std::pair<std::pair<std::string, long>, fs::path>> older;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path() == fs::path(aside)) continue;
        if (auto key = asideKey(it->path().filename().string(), nameHead)) older.emplace_back(*key, it->path());
    }
    std::sort(older.begin(), older.end());
    // The list runs from oldest to newest. With keep = 3, keepOlder is 2, so of four entries i = 0
    // and i = 1 pass i + 2 < 4 and go. Adding on the left avoids an unsigned wrap when the list is
    // shorter than keepOlder.
    const size_t keepOlder = keep > 1 ? static_cast<size_t>(keep - 1) : 0;
    for (size_t i = 0; i + keepOlder < older.size(); ++i) {
        std::error_code rec;
        fs::remove(older[i].second, rec);
    }
    return aside;
}

namespace {
std::string makeTemp(const fs::path& pattern) {
    // mkdtemp overwrites the six X's in buf with the name it chose and makes the folder with mode
    // 0700, so buf then holds the finished path.
    std::string buf = pattern.string() + "XXXXXX";
    if (::mkdtemp(buf.data()) == nullptr) {
        Log::Error("Cannot make a private folder " + EscapeForLog(buf) + " (" + describe(errno) + ")");
        return {};
    }
    return buf;
}
}  // namespace

std::string Files::MakePrivateFolder(const std::string& prefix) { return makeTemp(tempDir() / prefix); }

std::string Files::PrivateUserFolder(const std::string& name) {
    const std::string user = name + "-" + std::to_string(::getuid());
    const fs::path folder = tempDir() / user;
    // The umask can strip bits from the mode given to mkdir, so chmod sets 0700 outright;
    // otherwise a later call could refuse this folder in the exact check below.
    if (::mkdir(folder.c_str(), 0700) == 0) {
        ::chmod(folder.c_str(), 0700);
        return folder.string();
    }
    struct stat st {};
    // mkdir's errno is tested before lstat can change it. lstat does not follow a link, so a link
    // under this name fails S_ISDIR. Even a narrower mode such as 0500 is refused.
    if (errno == EEXIST && ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
        (st.st_mode & 0777) == 0700)
        return folder.string();
    // Someone else holds the name, or may write into it: do not trust it.
    Log::Error("The shared folder " + EscapeForLog(folder.string()) + " is not private; using a fresh one");
    // Each call that gets here makes another folder, so a caller should hold on to the path
    // instead of asking again.
    return makeTemp(tempDir() / (user + "-"));
}

std::optional<uintmax_t> Files::RegularFileSize(const std::string& path) {
    if (const overlay::Entry e = overlay::Find(path); e.known) return e.text ? e.text->size() : 0;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? std::optional<uintmax_t>(0) : std::nullopt;
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<uintmax_t>(st.st_size);
}

bool Files::Exists(const std::string& path) {
    if (const overlay::Entry e = overlay::Find(path); e.known) return e.text.has_value();
    std::error_code ec;
    // This follows links, so a link to a regular file exists here although RegularFileSize gives
    // none for it.
    return fs::is_regular_file(path, ec);
}

std::vector<std::string> Files::SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    bool pending = false;  // text since the last break
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            lines.push_back(cur);
            cur.clear();
            pending = false;
            // Stepping over the "\n" makes the pair one break: "a\r\n\nb" gives "a", "" and "b".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            cur.push_back(c);
            pending = true;
        }
    }
    // "a\n" therefore gives one line, and empty text gives none.
    if (pending) lines.push_back(cur);
    return lines;
}

std::optional<std::vector<std::string>> Files::ReadLines(const std::string& path) {
    auto text = ReadAllText(path);
    if (!text) return std::nullopt;
    // A UTF-8 byte-order mark is not part of the first line.
    if (text->rfind("\xEF\xBB\xBF", 0) == 0) text->erase(0, 3);
    return SplitLines(*text);
}

std::string Files::Combine(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    // An absolute `b` replaces `a`: "saves" and "/data/x" give "/data/x".
    return (fs::path(a) / b).string();
}

std::string Files::ReplaceInvalidUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    for (size_t i = 0; i < size;) {
        const unsigned char c = b[i];
        size_t len = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
        if (c < 0x80) {
            len = 1;
        } else if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;  // overlong
            if (c == 0xED) hi = 0x9F;  // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;  // overlong
            if (c == 0xF4) hi = 0x8F;  // past U+10FFFF
        }
        // len is still 0 for bytes that cannot start a sequence: 80 to BF, C0, C1 and F5 upwards.
        // The size test comes before the loop, so a sequence cut off by the end is not read past
        // it.
        bool ok = len > 0 && i + len <= size;
        for (size_t k = 1; ok && k < len; ++k) {
            const unsigned char x = b[i + k];
            ok = k == 1 ? (x >= lo && x <= hi) : (x >= 0x80 && x <= 0xBF);
        }
        if (ok) {
            out.append(text, i, len);
            i += len;
        } else {
            // Only one byte is passed over, so good text after a broken start survives: E2 82 41
            // becomes two U+FFFD and "A".
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

}  // namespace engine
