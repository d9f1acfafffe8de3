#pragma once
// The factories the two modules export, one per backend: their symbol names and
// types, shared by the modules (which define them) and the loader (Desktop.cpp).
// Objects come back as owning raw pointers and results through out-parameters,
// so every export can have C linkage (an unmangled name to look up).
#include <optional>
#include <string>
#include <vector>

#include "engine/desktop/Desktop.h"

namespace engine::desktop {

using OpenWindowFn = Window*(Engine& engine, const WindowOptions& options, std::string& error);
using OpenAudioFn = AudioBackend*(int frequency);
using RasterizeArtFolderFn = void(const std::string& dir, float pixelsPerUnit, int threads, ArtPixels when,
                                  const std::string& cacheDir, std::vector<RasterizedArt>& out);
using EncodePngFn = bool(const RgbImage& image, std::string& bytes, std::string& error);
using LoadPngFn = bool(const std::string& path, RgbImage& out);
using MakeHttpTransportFn = HttpTransport*();
using OpenUrlFn = bool(const std::string& url, std::string& error);

inline constexpr const char* kOpenWindow = "quellora_open_window";
inline constexpr const char* kOpenAudio = "quellora_open_audio";
inline constexpr const char* kRasterizeArtFolder = "quellora_rasterize_art_folder";
inline constexpr const char* kEncodePng = "quellora_encode_png";
inline constexpr const char* kLoadPng = "quellora_load_png";
inline constexpr const char* kMakeHttpTransport = "quellora_make_http_transport";
inline constexpr const char* kOpenUrl = "quellora_open_url";

}  // namespace engine::desktop
