/*
 * Keeps finished pictures as files, hands them back only when they prove intact, and holds their
 * folder within a size limit. Write encodes a texture and moves it into place through a temporary;
 * Read loads a file and lets Decode test it, so a mismatch becomes a null result rather than an
 * error. Encode and Decode must agree on the header byte for byte. Prune sorts the folder's files
 * with KindOf, so the name patterns here decide what may be deleted. Nothing is kept in memory
 * between calls.
 */
#include "engine/render/ArtCache.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include "engine/io/Files.h"

namespace engine::art_cache {

namespace fs = std::filesystem;

namespace {

// Has no terminator, so its users must pass the length 4.
constexpr char kMagic[4] = {'Q', 'A', 'R', 'T'};
// 2: the checksum joined the header.
constexpr uint32_t kVersion = 2;

// The cap of 12 digits lets temporaryOwner convert the text without overflow.
bool digits(std::string_view s) {
    return !s.empty() && s.size() <= 12 &&
           std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// "<16 hex>-<digits>": a drawing file's content key.
bool contentKey(std::string_view s) {
    // 16 hex digits, the dash and at least one digit make 18; testing the length first keeps s[16]
    // in range.
    if (s.size() < 18 || s[16] != '-') return false;
    for (size_t i = 0; i < 16; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i])) || std::isupper(static_cast<unsigned char>(s[i])))
            return false;
    return digits(s.substr(17));
}

bool pictureName(std::string_view s) {
    constexpr std::string_view ext = ".rgba";
    if (s.size() <= ext.size() || s.substr(s.size() - ext.size()) != ext) return false;
    s.remove_suffix(ext.size());
    // Parsed from the right: "0123456789abcdef-512-64x32" splits at its last 'x', then at the last
    // dash before it, leaving the key "0123456789abcdef-512", width 64 and height 32.
    const size_t x = s.rfind('x'), dash = s.rfind('-', x);
    if (x == std::string_view::npos || dash == std::string_view::npos) return false;
    return contentKey(s.substr(0, dash)) && digits(s.substr(dash + 1, x - dash - 1)) && digits(s.substr(x + 1));
}

// The writer's pid of a temporary's name, or -1.
long long temporaryOwner(std::string_view s) {
    // A picture's name followed by ".tmp4321_7" gives 4321.
    const size_t at = s.rfind(".tmp");
    if (at == std::string_view::npos || !pictureName(s.substr(0, at))) return -1;
    const std::string_view rest = s.substr(at + 4);
    const size_t sep = rest.find_first_of("_-");
    if (sep == std::string_view::npos || !digits(rest.substr(0, sep)) || !digits(rest.substr(sep + 1))) return -1;
    return std::stoll(std::string(rest.substr(0, sep)));
}

bool writerIsGone(long long pid) {
    // This process's own pid counts as gone, so Prune must not run while a Write here is under
    // way.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max() || pid == ::getpid()) return true;
    // Signal 0 delivers nothing and only tests for the process. Any error but ESRCH, such as EPERM
    // for another user's process, means it may still be writing.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The first bytes of a regular file, opened without following a link or blocking.
std::string head(const fs::path& path, size_t n) {
    // Without O_NONBLOCK, opening a named pipe that has no writer would hang. The type is tested
    // on the open descriptor, so it is that of the file actually read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return {};
    std::string out(n, '\0');
    struct stat st {};
    const ssize_t got = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::read(fd, out.data(), n) : -1;
    ::close(fd);
    out.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return out;
}

// Uses the machine's own byte order, as get32 does. A file from a machine of the opposite order
// fails Decode's version test.
void put32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
// Copied with memcpy because `at` need not be aligned; the caller makes sure that four bytes are
// there.
uint32_t get32(std::string_view s, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

}  // namespace

Kind KindOf(std::string_view name) {
    if (pictureName(name)) return Kind::Picture;
    constexpr std::string_view ok = ".ok";
    if (name.size() > ok.size() && name.substr(name.size() - ok.size()) == ok &&
        contentKey(name.substr(0, name.size() - ok.size())))
        return Kind::Mark;
    if (temporaryOwner(name) >= 0) return Kind::Temporary;
    return Kind::Foreign;
}

// The result is stored in each picture, so changing any step makes the existing files fail Decode.
uint64_t Checksum(const unsigned char* data, size_t size) {
    // Word at a time, so the check costs little beside reading the file.
    uint64_t h = 0x9E3779B97F4A7C15ull ^ size;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t w = 0;
        std::memcpy(&w, data + i, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    // The up to seven bytes left over: 20 bytes are two words, then four single bytes.
    for (; i < size; ++i) h = (h ^ data[i]) * 0x100000001b3ull;
    h ^= h >> 29;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 32);
}

// Offsets: magic 0, version 4, width 8, height 12, checksum 16, pixels 24. Decode reads these same
// places, so a change of layout needs a new kVersion and kHeaderBytes.
std::string Encode(const Texture& texture) {
    std::string out;
    out.reserve(kHeaderBytes + texture.rgba.size());
    out.append(kMagic, 4);
    put32(out, kVersion);
    put32(out, static_cast<uint32_t>(texture.width));
    put32(out, static_cast<uint32_t>(texture.height));
    const uint64_t sum = Checksum(texture.rgba.data(), texture.rgba.size());
    out.append(reinterpret_cast<const char*>(&sum), 8);
    out.append(reinterpret_cast<const char*>(texture.rgba.data()), texture.rgba.size());
    return out;
}

TextureRef Decode(std::string_view bytes, const std::string& name, int width, int height) {
    // The length is tested before any header field is read, and positive sizes keep the casts
    // below meaningful.
    if (width <= 0 || height <= 0 || bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, 4) != 0)
        return nullptr;
    if (get32(bytes, 4) != kVersion || get32(bytes, 8) != static_cast<uint32_t>(width) ||
        get32(bytes, 12) != static_cast<uint32_t>(height))
        return nullptr;
    // Exactly the pixels: a short file or one with more after them is not this picture.
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    // A 64x32 picture has 8192 bytes of pixels, so its file must be 8216 long. The subtraction
    // can't wrap, as shorter files were refused above.
    if (bytes.size() - kHeaderBytes != pixels) return nullptr;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data() + kHeaderBytes);
    uint64_t sum = 0;
    std::memcpy(&sum, bytes.data() + 16, 8);
    // Of the right length but damaged (a bad sector, a torn write): drawn afresh instead.
    if (Checksum(data, pixels) != sum) return nullptr;
    auto tex = std::make_shared<Texture>();
    tex->name = name;
    tex->width = width;
    tex->height = height;
    tex->rgba.assign(data, data + pixels);
    return tex;
}

TextureRef Read(const std::string& file, const std::string& name, int width, int height) {
    const Files::ReadResult read = Files::Read(file);
    return read.ok() ? Decode(read.text, name, width, height) : nullptr;
}

bool Write(const std::string& file, const Texture& texture) {
    const std::string bytes = Encode(texture);
    std::string temp;
    int error = 0;
    const int fd = Files::OpenTemporary(file, temp, error);
    if (fd < 0) return false;
    bool ok = true;
    // A write may take only part of the data, so the loop goes on from `done`. An interrupted call
    // is retried; a result of 0 counts as failure, or the loop could spin forever.
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // Synced before the rename, so a crash never leaves a damaged picture under the real name.
    ok = ok && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failure; with `ok` in front, the descriptor
    // would leak.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), file.c_str()) == 0;
    // On failure the temporary goes, and whatever picture was already under the real name stays as
    // it was.
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

void MakeMark(const std::string& mark) {
    // O_EXCL makes the open fail when the name exists, so an earlier mark keeps its time, by which
    // Prune judges age.
    const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0) ::close(fd);
}

bool HasMark(const std::string& mark) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(mark, ec));
}

void Prune(const std::string& dir, uintmax_t maxBytes) {
    struct Kept {
        fs::file_time_type time;
        uintmax_t size;
        fs::path path;
    };
    std::vector<Kept> kept;
    uintmax_t total = 0;
    std::error_code ec;
    // An error while listing ends the loop; what was gathered so far is still pruned.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fec;
        // Links are never followed: one planted here names a file that is not ours.
        if (!fs::is_regular_file(it->symlink_status(fec))) continue;
        const std::string name = it->path().filename().string();
        const Kind kind = KindOf(name);
        if (kind == Kind::Foreign) continue;
        if (kind == Kind::Temporary) {
            // A live writer's temporary is left alone and not counted in the total.
            if (writerIsGone(temporaryOwner(name))) fs::remove(it->path(), fec);
            continue;
        }
        // A picture's name on something else (a copy, a user's file) is not ours either.
        if (kind == Kind::Picture && head(it->path(), 4) != std::string_view(kMagic, 4)) continue;
        // MakeMark writes nothing, so a mark with contents is not one of ours.
        if (kind == Kind::Mark && it->file_size(fec) != 0) continue;
        const uintmax_t size = it->file_size(fec);
        if (fec) continue;
        kept.push_back({it->last_write_time(fec), size, it->path()});
        total += size;
    }
    if (total <= maxBytes) return;
    // Age is the time of last writing; reading a picture does not renew it.
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.time < b.time; });
    for (const Kept& k : kept) {
        // Stopping at half leaves room for new pictures before the next pruning: with a limit of
        // 100 MB, 120 MB shrinks to 50 or less.
        if (total <= maxBytes / 2) break;
        std::error_code rec;
        // A file that could not be removed stays in the total, so the next oldest goes in its
        // place.
        if (fs::remove(k.path, rec)) total -= k.size;
    }
}

}  // namespace engine::art_cache
