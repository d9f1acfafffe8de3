#pragma once
// Whether a folder can be the game's art before anything is drawn from it: the game
// would otherwise open on a window of empty pictures.
#include <string>

namespace engine {

// Why `dir` cannot be read as an art folder (missing, not a folder, unreadable, no
// manifest.json), in words that name the path; empty when it can.
std::string ArtFolderProblem(const std::string& dir);

}  // namespace engine
