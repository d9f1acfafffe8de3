#pragma once
// What every fuzz target shares: a private scratch folder for the files the
// loaders read, one quiet headless engine over it, and the input as text.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"

namespace fuzz_support {

// Made once per process, removed at exit; the loaders read real files, as the game does.
inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "quellora-fuzz-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchFolder(), ec);
        });
        return std::filesystem::path(tmpl);
    }();
    return dir;
}

// Writes the bytes exactly as given and returns the file's path.
inline std::string WriteFile(const std::string& name, const std::string& bytes) {
    const auto path = ScratchFolder() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// One engine for the whole run, with its data folder in the scratch folder; the
// game's log lines would drown the fuzzer's own output.
inline engine::Engine& QuietEngine() {
    static std::unique_ptr<engine::Engine> eng = [] {
        engine::Log::SetEchoToStderr(false);
        engine::EngineOptions o;
        o.persistentDataPath = (ScratchFolder() / "data").string();
        o.temporaryCachePath = (ScratchFolder() / "cache").string();
        std::filesystem::create_directories(o.persistentDataPath);
        return std::make_unique<engine::Engine>(o);
    }();
    return *eng;
}

}  // namespace fuzz_support
