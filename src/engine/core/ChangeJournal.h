#pragma once
// Lets a system that keeps its own copy of objects learn which of them changed,
// without the objects knowing the system: each engine keeps one journal, and
// each such system reads it with a reader of its own.
//
// A reader follows the transforms it copies. A change to a followed transform,
// or to any transform above one, is written down for that reader: it counts
// the change and, if it keeps a list, lists the transform once until its next
// take. Two kinds of change are told apart:
//   pose       the transform's pose or parent, or a setting of the object that
//              code notes with Transform::NoteChange (its layer, a component's);
//   structure  the object's children, activity or components, or its being
//              destroyed; only readers that ask for them hear of these.
#include <cstdint>
#include <vector>

namespace engine {

class Transform;

namespace detail {
// What a followed transform, or one above a followed one, carries for the journal.
struct Follows;
}  // namespace detail

class ChangeJournal {
public:
    static constexpr int kReaders = 4;
    using Reader = int;
    struct ReaderOptions {
        bool keepsList = false;
        bool structure = false;  // hears of structure changes too
    };

    ChangeJournal() = default;
    ChangeJournal(const ChangeJournal&) = delete;  // followed transforms point at it
    ChangeJournal& operator=(const ChangeJournal&) = delete;

    // Each of an engine's systems opens its own, once; there are kReaders.
    Reader Open(ReaderOptions options);

    // Following again changes nothing; Unfollow stops it. A transform newly
    // followed is listed, so the reader's next take visits it.
    void Follow(Reader r, Transform& t);
    void Unfollow(Reader r, Transform& t);
    bool follows(Reader r, const Transform& t) const;
    // How many transforms the reader follows at or below `t`, `t` included.
    uint32_t followedBelow(Reader r, const Transform& t) const;

    // Changes written down for the reader so far.
    uint64_t changes(Reader r) const { return readers_[r].changes; }
    // Hands over the transforms listed since the last take, each once (null
    // where one was destroyed meanwhile).
    void Take(Reader r, std::vector<Transform*>& out);
    bool listed(Reader r, const Transform& t) const;
    // The reader made this change itself and has seen it.
    void Unlist(Reader r, Transform& t);

    // Called by the transforms and objects.
    enum class Kind { Pose, Structure };
    static void Noted(Transform& t, Kind kind);
    static void Reparented(Transform& t, Transform* from, Transform* to);
    // Taken out of its parent at teardown: the parents stop counting what it held.
    static void Detached(Transform& t, Transform& parent);
    static void Destroyed(Transform& t);

private:
    struct ReaderState {
        ReaderOptions options;
        uint64_t changes = 0;
        std::vector<Transform*> list;
    };
    detail::Follows& followsOf(Transform& t);
    void addBelow(Transform* from, int r, int64_t delta);
    void note(Transform& t, detail::Follows& f, Kind kind);

    ReaderState readers_[kReaders];
    int opened_ = 0;
};

namespace detail {
struct Follows {
    static constexpr uint32_t kNotListed = ~uint32_t{0};
    ChangeJournal* journal = nullptr;
    uint32_t below[ChangeJournal::kReaders] = {};
    uint32_t listedAt[ChangeJournal::kReaders] = {kNotListed, kNotListed, kNotListed, kNotListed};
    uint8_t here = 0;  // a bit per reader that follows this transform itself
};
}  // namespace detail

}  // namespace engine
