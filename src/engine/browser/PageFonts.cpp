// A page has no font folders to search: its faces travel in its data file (cmake/Web.cmake
// puts the game's display face there, under /fonts).
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/render/FontFiles.h"

namespace engine {

const std::vector<FontFace>& FontFiles::Preferred() {
    static const std::vector<FontFace> faces = {{"Comfortaa", 80}};
    return faces;
}

FontFiles FontFiles::Find(const std::vector<FontFace>&) {
    FontFiles f;
    f.regular = "/fonts/Comfortaa-Regular.ttf";
    f.bold = "/fonts/Comfortaa-Bold.ttf";
    f.name = "Comfortaa Regular";
    if (!Files::Exists(f.regular)) {
        Log::Error("Text: the page's data file has no " + f.regular);
        return {};
    }
    if (!Files::Exists(f.bold)) f.bold = f.regular;
    Log::Info("Text: " + f.name + " (" + f.regular + "), bold (" + f.bold + ")");
    return f;
}

}  // namespace engine
