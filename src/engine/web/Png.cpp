/*
 * Converts between RgbImage's tightly packed rows and SDL surfaces, with SDL_image doing the file
 * work. Write wraps the caller's pixels without copying them and puts the result in place by a
 * rename; Read converts whatever was loaded to RGB24 and copies it out row by row.
 */
#include "engine/web/Png.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/io/Log.h"

namespace engine {

bool Png::Write(const RgbImage& image, const std::string& path) {
    // The buffer must match exactly, since SDL reads it by width and height alone: 2 x 2 needs 12
    // bytes. The cast makes the product size_t from the start.
    if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 3) {
        Log::Error("Png: no picture to write to \"" + path + "\"");
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                                              image.height, 24, image.width * 3, SDL_PIXELFORMAT_RGB24);
    if (!surface) {
        Log::Error(std::string("Png: ") + SDL_GetError());
        return false;
    }
    const std::string temp = path + ".tmp";
    const bool written = IMG_SavePNG(surface, temp.c_str()) == 0;
    SDL_FreeSurface(surface);
    std::error_code ec;
    // Renaming only after a full save leaves an existing picture at path untouched when the save
    // fails.
    if (written) std::filesystem::rename(temp, path, ec);
    if (!written || ec) {
        Log::Error("Png: \"" + path + "\" could not be written" +
                   (written ? ": " + ec.message() : std::string(": ") + IMG_GetError()));
        // The message is already logged, so ec can be reused and a failed removal ignored.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

std::optional<RgbImage> Png::Read(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return std::nullopt;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) return std::nullopt;
    RgbImage out;
    out.width = rgb->w;
    out.height = rgb->h;
    out.pixels.resize(static_cast<size_t>(rgb->w) * rgb->h * 3);
    SDL_LockSurface(rgb);
    // Rows are copied singly because SDL may pad them: 3 pixels take 9 bytes but can have a pitch
    // of 12.
    for (int y = 0; y < rgb->h; ++y)
        std::memcpy(out.pixels.data() + static_cast<size_t>(y) * rgb->w * 3,
                    static_cast<const uint8_t*>(rgb->pixels) + static_cast<size_t>(y) * rgb->pitch,
                    static_cast<size_t>(rgb->w) * 3);
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    return out;
}

}  // namespace engine
