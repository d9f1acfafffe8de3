#pragma once
// The files of the art cache: pictures drawn once and kept for the next start
// (engine::SetArtCache). A picture's file is a header (magic "QART", version,
// width, height, a checksum of the pixels) then the pixels, straight RGBA. The
// cache removes from its folder only files it made itself: by name and, for a
// picture, by header; it never follows a link there.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Assets.h"

namespace engine::art_cache {

inline constexpr size_t kHeaderBytes = 24;

// What a name in the cache folder is, as the cache names its files:
//   "<16 hex>-<length>-<width>x<height>.rgba" a picture, "<16 hex>-<length>.ok" a mark,
//   a picture's name then ".tmp<pid>_<n>" (or the older ".tmp<pid>-<n>") a temporary.
enum class Kind { Foreign, Picture, Mark, Temporary };
Kind KindOf(std::string_view name);

uint64_t Checksum(const unsigned char* data, size_t size);
// The file's bytes for a picture.
std::string Encode(const Texture& texture);
// The picture in `bytes` when it is a whole, undamaged one of width x height; none otherwise.
TextureRef Decode(std::string_view bytes, const std::string& name, int width, int height);

// Read without blocking (a named pipe at the name is no picture); none unless whole and undamaged.
TextureRef Read(const std::string& file, const std::string& name, int width, int height);
// An exclusive temporary file beside `file` that follows no link, synced, then renamed over it.
bool Write(const std::string& file, const Texture& texture);

// A mark that a drawing's contents were read without fault; made afresh, never through a link.
void MakeMark(const std::string& mark);
bool HasMark(const std::string& mark);

// Temporaries whose writer is gone are removed; past `maxBytes`, the oldest pictures and
// marks go down to half of it. Anything else in the folder stays.
void Prune(const std::string& dir, uintmax_t maxBytes);

}  // namespace engine::art_cache
