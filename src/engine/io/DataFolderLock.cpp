/*
 * Takes an flock on a file in the data folder and reports whether it is held, held elsewhere or
 * unavailable. The open descriptor is the lock: an fd_ of -1 means none is owned, moving hands it
 * over, and closing it lets go.
 */
#include "engine/io/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/io/Files.h"
#include "engine/io/LogEscape.h"

namespace engine {

DataFolderLock DataFolderLock::Acquire(const std::string& folder, std::string& why) {
    const std::string path = Files::Combine(folder, kFileName);
    // A first start has no folder yet.
    std::error_code ec;
    // The error is not looked at: if the folder is still missing, the open below fails and gives
    // the reason.
    std::filesystem::create_directories(folder, ec);
    // Never through a link, never blocking: the file is only ever locked, never read or written.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        why = "no lock could be made in " + EscapeForLog(folder) + " (" + std::strerror(errno) + ")";
        return DataFolderLock(-1, Outcome::Unavailable);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return DataFolderLock(fd, Outcome::Held);
    // Kept before close, which may change errno.
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
        why = "the game is already running on " + EscapeForLog(folder);
        return DataFolderLock(-1, Outcome::HeldElsewhere);
    }
    why = "no lock could be made in " + EscapeForLog(folder) + " (" + std::strerror(err) + ")";
    return DataFolderLock(-1, Outcome::Unavailable);
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept : fd_(other.fd_), outcome_(other.outcome_) {
    // Without this both destructors would close the same descriptor, and the lock would drop with
    // the first.
    other.fd_ = -1;
}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        outcome_ = other.outcome_;
        other.fd_ = -1;
    }
    return *this;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
