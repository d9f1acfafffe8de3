#pragma once
// A list that keeps its items in the order they were added and removes any of
// them in constant time: a removed item leaves a hole (null) that is closed up
// by the next compact(). Each item knows its place through the member `Slot`.
#include <cstddef>
#include <vector>

namespace engine {

template <class T, size_t T::*Slot>
class SlotList {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    void push(T* item) {
        item->*Slot = items_.size();
        items_.push_back(item);
    }
    bool contains(const T* item) const {
        const size_t s = item->*Slot;
        return s < items_.size() && items_[s] == item;
    }
    void erase(T* item) {
        if (!contains(item)) return;
        items_[item->*Slot] = nullptr;
        item->*Slot = npos;
        ++holes_;
    }
    // Closes the holes; call only where nobody is walking the list by index.
    void compact() {
        if (holes_ == 0) return;
        size_t out = 0;
        for (T* x : items_)
            if (x) {
                x->*Slot = out;
                items_[out++] = x;
            }
        items_.resize(out);
        holes_ = 0;
    }
    // May hold nulls where items were removed since the last compact().
    const std::vector<T*>& slots() const { return items_; }
    size_t size() const { return items_.size() - holes_; }
    bool empty() const { return size() == 0; }
    void clear() {
        for (T* x : items_)
            if (x) x->*Slot = npos;
        items_.clear();
        holes_ = 0;
    }

private:
    std::vector<T*> items_;
    size_t holes_ = 0;
};

}  // namespace engine
