/*
 * Turns label text with markup into lines of styled runs. Parse walks the text once, handing plain
 * stretches to emit and complete tags to applyTag, which changes the current style that emit puts
 * on new runs. A refused tag is printed instead, so bad markup loses no characters.
 */
#include "engine/ui/Label.h"

#include <charconv>

#include "engine/core/FloatChars.h"

namespace engine::ui {

namespace {

bool parseHexColor(std::string_view v, Color& out) {
    if (v.empty() || v[0] != '#' || (v.size() != 7 && v.size() != 9)) return false;
    unsigned value = 0;
    auto [end, ec] = std::from_chars(v.data() + 1, v.data() + v.size(), value, 16);
    // The end check matters too: from_chars stops at the first character that is not a hex digit
    // without an error, so #12345z would otherwise pass as 0x12345.
    if (ec != std::errc() || end != v.data() + v.size()) return false;
    if (v.size() == 7) {
        out = Color::Hex(value);
    } else {
        // The last two digits are alpha: #ff000080 gives colour ff0000 and alpha 128 / 255, about
        // 0.5.
        out = Color::Hex(value >> 8, static_cast<float>(value & 0xFF) / 255.0f);
    }
    return true;
}

bool parseSize(std::string_view v, float& out) {
    float s = 0;
    auto [end, ec] = FloatFromChars(v.data(), v.data() + v.size(), s);
    // Written as !(s > 0) so that NaN is refused, which s <= 0 would let through.
    if (ec != std::errc() || end != v.data() + v.size() || !(s > 0) || s > 1000) return false;
    out = s;
    return true;
}

enum class Tag { Bold, Color, Size };

}  // namespace

RichTextLines Label::Runs() const { return Parse(text, TextRun{"", color, fontSize, bold}, richText); }

RichTextLines Label::Parse(const std::string& text, const TextRun& base, bool markup) {
    RichTextLines lines(1);
    // The open tags, innermost last, each with the style it replaced.
    std::vector<std::pair<Tag, TextRun>> open;
    TextRun style = base;
    style.text.clear();

    auto emit = [&](std::string_view s) {
        auto& line = lines.back();
        if (s.empty()) return;
        // Text in an unchanged style joins the last run, so an empty bold pair inside a line does
        // not split it.
        if (!line.empty() && line.back().color == style.color && line.back().size == style.size &&
            line.back().bold == style.bold) {
            line.back().text += s;
        } else {
            TextRun r = style;
            r.text = s;
            line.push_back(std::move(r));
        }
    };
    // A tag is applied when it is well formed; otherwise the caller prints it.
    auto applyTag = [&](std::string_view tag) {
        if (tag == "b") {
            open.push_back({Tag::Bold, style});
            style.bold = true;
            return true;
        }
        if (tag.starts_with("color=")) {
            Color c;
            if (!parseHexColor(tag.substr(6), c)) return false;
            open.push_back({Tag::Color, style});
            style.color = c;
            return true;
        }
        if (tag.starts_with("size=")) {
            float s;
            if (!parseSize(tag.substr(5), s)) return false;
            open.push_back({Tag::Size, style});
            style.size = s;
            return true;
        }
        Tag closing;
        if (tag == "/b")
            closing = Tag::Bold;
        else if (tag == "/color")
            closing = Tag::Color;
        else if (tag == "/size")
            closing = Tag::Size;
        else
            return false;
        // Only the innermost open tag can close: with bold and then size open, /b is refused and
        // shown as text.
        if (open.empty() || open.back().first != closing) return false;
        style = open.back().second;
        open.pop_back();
        return true;
    };

    const std::string_view s = text;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '\n') {
            // The style and the open tags carry over the break, so one tag pair may span several
            // lines.
            lines.emplace_back();
            ++i;
            continue;
        }
        if (markup && s[i] == '<') {
            const size_t close = s.find('>', i + 1);
            const size_t nextOpen = s.find('<', i + 1);
            // Another opening bracket before the closing one makes this one plain text. Only this
            // character is then printed, so a real tag right after it is still found.
            if (close != std::string_view::npos && (nextOpen == std::string_view::npos || close < nextOpen) &&
                applyTag(s.substr(i + 1, close - i - 1))) {
                i = close + 1;
                continue;
            }
            emit(s.substr(i, 1));
            ++i;
            continue;
        }
        size_t j = i;
        while (j < s.size() && s[j] != '\n' && !(markup && s[j] == '<')) ++j;
        emit(s.substr(i, j - i));
        i = j;
    }
    return lines;
}

}  // namespace engine::ui
