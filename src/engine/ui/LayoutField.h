#pragma once
// A value the layout reads, kept in a public field: a write that changes it is
// counted, so a layout can tell that none of its inputs moved and be skipped.
#include <cstdint>

namespace engine::ui {

namespace detail {
// Changing writes to every layout field of every element, ever.
inline uint64_t layoutFieldWrites = 0;
}  // namespace detail

template <class T>
class LayoutField {
public:
    LayoutField() = default;
    explicit LayoutField(const T& value) : value_(value) {}
    LayoutField& operator=(const T& value) {
        if (!(value == value_)) ++detail::layoutFieldWrites;
        value_ = value;
        return *this;
    }
    operator const T&() const { return value_; }
    const T& get() const { return value_; }
    const T* operator->() const { return &value_; }

private:
    T value_{};
};

}  // namespace engine::ui
