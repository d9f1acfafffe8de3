/*
 * Keeps, for each reader, a count on every followed transform and its ancestors of how many
 * followed ones lie at or below it. A change then needs only the changed transform's own record to
 * tell which readers care. Each listed transform also remembers its slot in the reader's list, and
 * the two must always agree.
 */
#include "engine/core/ChangeJournal.h"

#include <cstdlib>

#include "engine/core/Transform.h"
#include "engine/io/Log.h"

namespace engine {

using detail::Follows;

ChangeJournal::Reader ChangeJournal::Open(ReaderOptions options) {
    // Readers are never given back, and one more would run past the fixed arrays.
    if (opened_ == kReaders) {
        Log::Error("ChangeJournal: all " + std::to_string(kReaders) + " readers are taken");
        std::abort();
    }
    readers_[opened_].options = options;
    return opened_++;
}

Follows& ChangeJournal::followsOf(Transform& t) {
    if (!t.follows_) {
        t.follows_ = new Follows;
        t.follows_->journal = this;
    }
    return *t.follows_;
}

// Also makes the records missing on the way up; a null start does nothing.
void ChangeJournal::addBelow(Transform* from, int r, int64_t delta) {
    for (Transform* x = from; x; x = x->parent()) {
        Follows& f = followsOf(*x);
        f.below[r] = static_cast<uint32_t>(static_cast<int64_t>(f.below[r]) + delta);
    }
}

void ChangeJournal::Follow(Reader r, Transform& t) {
    Follows& f = followsOf(t);
    const uint8_t bit = static_cast<uint8_t>(1u << r);
    // Counting a second follow would leave the ancestors' counts too high after one Unfollow.
    if (f.here & bit) return;
    f.here |= bit;
    addBelow(&t, r, 1);
    ReaderState& s = readers_[r];
    if (s.options.keepsList && f.listedAt[r] == Follows::kNotListed) {
        f.listedAt[r] = static_cast<uint32_t>(s.list.size());
        s.list.push_back(&t);
    }
}

// A listing already made stays until Take or Unlist.
void ChangeJournal::Unfollow(Reader r, Transform& t) {
    const uint8_t bit = static_cast<uint8_t>(1u << r);
    if (!t.follows_ || !(t.follows_->here & bit)) return;
    t.follows_->here &= static_cast<uint8_t>(~bit);
    addBelow(&t, r, -1);
}

void ChangeJournal::Take(Reader r, std::vector<Transform*>& out) {
    out.clear();
    out.swap(readers_[r].list);
    // Forgetting the slot lets the next change list the transform again.
    for (Transform* t : out)
        if (t) t->follows_->listedAt[r] = Follows::kNotListed;
}

void ChangeJournal::Unlist(Reader r, Transform& t) {
    if (!t.follows_ || t.follows_->listedAt[r] == Follows::kNotListed) return;
    // The slot is emptied, not erased: erasing slot 1 would shift slot 2 and break the index its
    // transform remembers.
    readers_[r].list[t.follows_->listedAt[r]] = nullptr;
    t.follows_->listedAt[r] = Follows::kNotListed;
}

void ChangeJournal::note(Transform& t, Follows& f, Kind kind) {
    for (int r = 0; r < opened_; ++r) {
        if (!f.below[r]) continue;
        ReaderState& s = readers_[r];
        if (kind == Kind::Structure && !s.options.structure) continue;
        ++s.changes;
        if (s.options.keepsList && f.listedAt[r] == Follows::kNotListed) {
            f.listedAt[r] = static_cast<uint32_t>(s.list.size());
            s.list.push_back(&t);
        }
    }
}

void ChangeJournal::Noted(Transform& t, Kind kind) {
    if (Follows* f = t.follows_) f->journal->note(t, *f, kind);
}

// Moves the whole subtree's count: with 3 followed at or below `t`, the old chain loses 3 and the
// new one gains 3. Ancestors common to both end unchanged.
void ChangeJournal::Reparented(Transform& t, Transform* from, Transform* to) {
    Follows* f = t.follows_;
    if (!f) return;
    for (int r = 0; r < f->journal->opened_; ++r) {
        if (!f->below[r]) continue;
        f->journal->addBelow(from, r, -static_cast<int64_t>(f->below[r]));
        f->journal->addBelow(to, r, f->below[r]);
    }
}

void ChangeJournal::Detached(Transform& t, Transform& parent) { Reparented(t, &parent, nullptr); }

// Leaves the ancestors' counts alone, so Detached must come first, while the record still exists.
void ChangeJournal::Destroyed(Transform& t) {
    Follows* f = t.follows_;
    if (!f) return;
    for (int r = 0; r < f->journal->opened_; ++r)
        if (f->listedAt[r] != Follows::kNotListed) f->journal->readers_[r].list[f->listedAt[r]] = nullptr;
    t.follows_ = nullptr;
    delete f;
}

}  // namespace engine
