#pragma once
// Where the files the game ships with lie, found from the running binary's own
// folder, so a tree works wherever it is unpacked: beside the binary in a build
// tree, and around it in an installed one (bin/ or games/ next to lib/ and share/).
#include <string>

namespace engine::desktop {

// The running program's folder, links resolved; empty when the system does not say.
std::string ProgramFolder();

// `relative` under share/quellora beside `programFolder` (a build tree) or one folder up
// (an installed tree); empty when neither exists.
std::string FindDataPath(const std::string& programFolder, const std::string& relative);

// The module file `name` beside `programFolder` (a build tree) or in lib/quellora one
// folder up (an installed tree); the path beside it when neither exists, so that opening
// it names what is missing.
std::string FindModulePath(const std::string& programFolder, const std::string& name);

}  // namespace engine::desktop
