#pragma once
// The rule for the UI's elements: every public field that the layout reads is a
// LayoutField. A write that changes one is counted by the engine's UI module, so
// a layout that finds neither a count nor a followed object changed since the
// last one (UiModule.cpp) knows it would leave everything as it stands. A field
// is read as its value, written by assignment; a part of it is changed by
// writing the whole value back.
#include <cstdint>
#include <type_traits>

namespace engine::ui {

namespace detail {
// Counts one changing write for the running engine's UI (none yet: nothing to tell).
void NoteLayoutWrite();
}  // namespace detail

template <class T>
class LayoutField {
public:
    LayoutField() = default;
    explicit LayoutField(const T& value) : value_(value) {}
    LayoutField& operator=(const T& value) {
        if (!(value == value_)) detail::NoteLayoutWrite();
        value_ = value;
        return *this;
    }
    LayoutField& operator=(const LayoutField& other) { return *this = other.value_; }
    LayoutField(const LayoutField&) = default;
    operator const T&() const { return value_; }
    const T& get() const { return value_; }
    const T* operator->() const { return &value_; }

    // Compares as its value does (a text with a literal, say).
    template <class U>
    requires(!std::is_same_v<U, LayoutField>) && requires(const T& a, const U& b) { a == b; }
    bool operator==(const U& other) const { return value_ == other; }

private:
    T value_{};
};

}  // namespace engine::ui
