#pragma once
// One running game per data folder: a second one on the same folder would save its
// progress over the first one's. The lock is an advisory lock on a file in the
// folder, let go by the system when the process ends, however it ends.
#include <string>

namespace engine {

class DataFolderLock {
public:
    enum class Outcome {
        Held,
        // Another running game holds the folder.
        HeldElsewhere,
        // No lock could be made (a read-only folder, say): the game runs without one.
        Unavailable,
    };

    // Tries once, without waiting (the folder is made when missing). `why` gets one line for
    // anything but Held.
    static DataFolderLock Acquire(const std::string& folder, std::string& why);
    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;  // owns the locked file

    Outcome outcome() const { return outcome_; }
    bool held() const { return outcome_ == Outcome::Held; }

    static constexpr const char* kFileName = ".lock";

private:
    DataFolderLock(int fd, Outcome outcome) : fd_(fd), outcome_(outcome) {}
    int fd_ = -1;
    Outcome outcome_ = Outcome::Unavailable;
};

}  // namespace engine
