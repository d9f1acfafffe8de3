/*
 * Joins the engine to the page's JavaScript in both directions. Most functions turn strings and
 * flags into one C call, while two exported functions let the page report that it was hidden or
 * shown. Those two run the hooks kept by name in one shared map, which SetPageHooks fills.
 */
#include "engine/browser/BrowserPage.h"

#include <emscripten.h>

#include <cstdlib>
#include <map>
#include <utility>

#include "engine/io/Files.h"
#include "engine/io/Log.h"

// The page's side: page/library.js.
extern "C" {
void quellora_sync_saves();
void quellora_watch_page();
void quellora_frame_drawn();
int quellora_in_page();
int quellora_share_picture(const char* path, const char* mime, const char* title, const char* text);
char* quellora_page_value(const char* key);
void quellora_set_page_value(const char* key, const char* value);
}

namespace {

struct Hooks {
    std::function<void()> hide, show;
};
// A static inside the function is built on first use, so hooks can be set even during static
// initialisation.
std::map<std::string, Hooks>& hooks() {
    static std::map<std::string, Hooks> all;
    return all;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void quellora_page_hidden() {
    // A copy of the map: a hook may set hooks.
    const auto all = hooks();
    for (const auto& [name, h] : all)
        if (h.hide) h.hide();
    // Comes after the hooks, so that files a hide hook has just written are in the copy.
    quellora_sync_saves();
}

EMSCRIPTEN_KEEPALIVE void quellora_page_shown() {
    const auto all = hooks();
    for (const auto& [name, h] : all)
        if (h.show) h.show();
}

}  // extern "C"

namespace engine::browser {

bool InPage() { return quellora_in_page() != 0; }

void KeepSavesInIndexedDb() {
    // Takes the place of any write hook set before.
    Files::afterWriteHook = [](const std::string&) { quellora_sync_saves(); };
    quellora_watch_page();
}

void SyncSaves() { quellora_sync_saves(); }

void FrameDrawn() { quellora_frame_drawn(); }

std::optional<std::string> ReadPageValue(const std::string& key) {
    // Null means no value under the key, which stays distinct from an empty string. Otherwise the
    // buffer is ours to free once copied.
    char* value = quellora_page_value(key.c_str());
    if (!value) return std::nullopt;
    std::string text(value);
    std::free(value);
    return text;
}

void WritePageValue(const std::string& key, const std::string& value) {
    quellora_set_page_value(key.c_str(), value.c_str());
}

// A null value, not an empty one, tells the page to remove the key.
void RemovePageValue(const std::string& key) { quellora_set_page_value(key.c_str(), nullptr); }

void SetPageHooks(const std::string& name, std::function<void()> hide, std::function<void()> show) {
    quellora_watch_page();
    // Replaces both hooks of that name; an empty function is skipped when the hooks run.
    hooks()[name] = {std::move(hide), std::move(show)};
}

bool SharePicture(const std::string& path, const std::string& mimeType, const std::string& title,
                  const std::string& text) {
    const bool started = quellora_share_picture(path.c_str(), mimeType.c_str(), title.c_str(), text.c_str()) != 0;
    if (!started) Log::Error("Share: the browser could not share " + path);
    return started;
}

}  // namespace engine::browser
