#pragma once
// The text faces, found through fontconfig by family name: the rounded display
// faces first, DejaVu Sans after them, whatever sans face the system has last.
#include <string>
#include <vector>

namespace engine {

struct FontFace {
    std::string family;
    int regularWeight = 80;  // fontconfig's scale: 80 regular, 100 medium
};

struct FontFiles {
    std::string regular, bold;  // font files; bold is the regular one when the family has no bold
    std::string name;           // "Family Style" of the regular face
    // The faces asked for first, in order.
    static const std::vector<FontFace>& Preferred();
    // The first family of `wanted` that is installed, else the system's sans face, and a log
    // line naming what was chosen; empty (and an error line) when there is no font at all.
    static FontFiles Find(const std::vector<FontFace>& wanted = Preferred());
};

}  // namespace engine
