#pragma once
// The page the browser build runs in, as the game needs it: saves kept in the browser's
// IndexedDB, hooks for the page being hidden and shown again, and sharing through the browser.
// The page itself (page/shell.html) mounts the saved folder before the game starts.
#include <functional>
#include <optional>
#include <string>

namespace engine::browser {

// Whether there is a page at all: the headless run of the browser build runs under node.
bool InPage();
// From now on every write that Files makes durable is copied into IndexedDB at once (one copy
// at a time, the next one right after when more was written meanwhile), and the whole folder
// once more whenever the page is hidden.
void KeepSavesInIndexedDb();
// Copies the saved folder into IndexedDB now (or right after the copy under way).
void SyncSaves();
// Runs `hide` when the page is hidden (a tab closed or switched away from, a reload, a phone's
// app switcher), where it may be ended without a word, and `show` when it is shown again.
// A hidden page draws no frames, so what must happen then happens here. A second call with the
// same `name` replaces the first. The page is watched from the first call of this or of
// KeepSavesInIndexedDb: make it once the window is open, so that the window has heard of the
// page being hidden when the hooks run.
void SetPageHooks(const std::string& name, std::function<void()> hide, std::function<void()> show);
// After each frame the page drew: the page counts them (its first one's time and the frame
// rate are what its test reports).
void FrameDrawn();
// The page's own small store (localStorage): written and cleared at once, also by a page that
// is closing, unlike the saved folder, whose copy into IndexedDB a closing page may not finish.
std::optional<std::string> ReadPageValue(const std::string& key);
void WritePageValue(const std::string& key, const std::string& value);
void RemovePageValue(const std::string& key);
// Shares the picture at `path` through the browser's share sheet where it has one, else as a
// download. False when neither could be started.
bool SharePicture(const std::string& path, const std::string& mimeType, const std::string& title,
                  const std::string& text);

}  // namespace engine::browser
