#pragma once
// The page the browser build runs in, as the game needs it: saves kept in the browser's
// IndexedDB, hooks for the page being hidden and shown again, and sharing through the browser.
// The page itself (page/shell.html) mounts the saved folder before the game starts.
#include <functional>
#include <string>

namespace engine::browser {

// From now on every write that Files makes durable is copied into IndexedDB at once (one copy
// at a time, the next one right after when more was written meanwhile), and the whole folder
// once more whenever the page is hidden.
void KeepSavesInIndexedDb();
// Copies the saved folder into IndexedDB now (or right after the copy under way).
void SyncSaves();
// Runs `hide` when the page is hidden (a tab closed or switched away from, a reload, a phone's
// app switcher), where it may be ended without a word, and `show` when it is shown again.
// A second call with the same `name` replaces the first.
void SetPageHooks(const std::string& name, std::function<void()> hide, std::function<void()> show);
// Shares the picture at `path` through the browser's share sheet where it has one, else as a
// download. False when neither could be started.
bool SharePicture(const std::string& path, const std::string& mimeType, const std::string& title,
                  const std::string& text);

}  // namespace engine::browser
