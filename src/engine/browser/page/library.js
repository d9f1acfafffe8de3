// The page's side of the browser backends (engine/browser/*.cpp), linked with --js-library.
mergeInto(LibraryManager.library, {
    // ---- the page (BrowserPage.cpp)

    quellora_in_page: function() {
        return typeof document !== "undefined" ? 1 : 0;
    },

    // FS.syncfs copies the whole mounted folder; two at once only do the work twice, so a copy
    // asked for while one runs is made right after it.
    quellora_sync_saves: function() {
        const s = Module.quelloraSaves || (Module.quelloraSaves = {busy: false, again: false});
        if (s.busy) {
            s.again = true;
            return;
        }
        s.busy = true;
        FS.syncfs(false, function(err) {
            s.busy = false;
            if (err) console.error("Saves: the copy in IndexedDB failed: " + err);
            if (s.again) {
                s.again = false;
                _quellora_sync_saves();
            }
        });
    },

    quellora_watch_page: function() {
        if (Module.quelloraWatching || typeof document === "undefined") return;
        Module.quelloraWatching = true;
        let hidden = false;
        const hide = function() {
            if (hidden) return;
            hidden = true;
            _quellora_page_hidden();
        };
        const show = function() {
            if (!hidden) return;
            hidden = false;
            _quellora_page_shown();
        };
        document.addEventListener("visibilitychange", function() {
            if (document.visibilityState === "hidden") hide();
            else show();
        });
        window.addEventListener("pagehide", hide);
        window.addEventListener("pageshow", function(e) {
            if (e.persisted) show();
        });
    },

    quellora_share_picture: function(path, mime, title, text) {
        let bytes;
        try {
            bytes = FS.readFile(UTF8ToString(path));
        } catch (e) {
            return 0;
        }
        const name = UTF8ToString(path).split("/").pop();
        const file = new File([bytes], name, {type: UTF8ToString(mime)});
        const shared = {files: [file], title: UTF8ToString(title), text: UTF8ToString(text)};
        if (navigator.canShare && navigator.canShare(shared)) {
            navigator.share(shared).catch(function(e) {
                console.log("Share: " + e);
            });
            return 1;
        }
        const url = URL.createObjectURL(file);
        const a = document.createElement("a");
        a.href = url;
        a.download = name;
        document.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(function() {
            URL.revokeObjectURL(url);
        }, 60000);
        Module.quelloraLastDownload = name;
        return 1;
    },

    // Counts the game's frames; the first one's time (ms since the page was asked for) is the
    // figure a player feels as the page's start.
    quellora_frame_drawn: function() {
        if (!Module.quelloraFrames) Module.quelloraFirstFrameMs = performance.now();
        Module.quelloraFrames = (Module.quelloraFrames || 0) + 1;
    },

    // A copy the caller frees, or null; a null value removes the key.
    quellora_page_value__deps: ["malloc"],
    quellora_page_value: function(key) {
        let value = null;
        try {
            value = localStorage.getItem(UTF8ToString(key));
        } catch (e) {
        }
        if (value === null) return 0;
        const size = lengthBytesUTF8(value) + 1;
        const text = _malloc(size);
        stringToUTF8(value, text, size);
        return text;
    },

    quellora_set_page_value: function(key, value) {
        try {
            if (value) localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
            else localStorage.removeItem(UTF8ToString(key));
        } catch (e) {
            console.error("Page: localStorage refused " + UTF8ToString(key) + ": " + e);
        }
    },

    // ---- HTTP (FetchTransport.cpp)

    quellora_fetch_start__deps: ["malloc", "free"],
    quellora_fetch_start: function(id, url, timeoutMs, failOnError) {
        const fetches = Module.quelloraFetches || (Module.quelloraFetches = {});
        const ctl = new AbortController();
        const entry = {ctl: ctl, timedOut: false};
        entry.timer = setTimeout(function() {
            entry.timedOut = true;
            ctl.abort();
        }, timeoutMs);
        fetches[id] = entry;
        const finish = function(completed, status, error) {
            if (fetches[id] !== entry) return;
            clearTimeout(entry.timer);
            delete fetches[id];
            const size = lengthBytesUTF8(error) + 1;
            const text = _malloc(size);
            stringToUTF8(error, text, size);
            _quellora_fetch_done(id, completed, status, text);
            _free(text);
        };
        const address = UTF8ToString(url);
        const scheme = address.slice(0, Math.max(0, address.indexOf(":"))).toLowerCase();
        if (scheme !== "http" && scheme !== "https") {
            setTimeout(function() {
                finish(0, 0, "only http and https addresses are fetched");
            }, 0);
            return;
        }
        fetch(address, {signal: ctl.signal, redirect: "follow", credentials: "omit", cache: "no-cache"})
            .then(async function(response) {
                if (failOnError && response.status >= 400) {
                    ctl.abort();
                    finish(0, response.status, "The requested URL returned error: " + response.status);
                    return;
                }
                const reader = response.body.getReader();
                for (;;) {
                    const part = await reader.read();
                    if (fetches[id] !== entry) return;
                    if (part.done) break;
                    const data = _malloc(part.value.length);
                    HEAPU8.set(part.value, data);
                    const more = _quellora_fetch_data(id, data, part.value.length);
                    _free(data);
                    if (!more) {
                        ctl.abort();
                        finish(0, response.status, "stopped by the receiver");
                        return;
                    }
                }
                finish(1, response.status, "");
            })
            .catch(function(e) {
                finish(0, 0, entry.timedOut ? "timed out" : String((e && e.message) || e));
            });
    },

    quellora_fetch_abort: function(id) {
        const fetches = Module.quelloraFetches || {};
        const entry = fetches[id];
        if (!entry) return;
        clearTimeout(entry.timer);
        delete fetches[id];
        entry.ctl.abort();
    },

    // ---- art (BrowserArt.cpp): the images pre.js decoded

    quellora_svg_size: function(path, width, height) {
        const image = (Module.quelloraSvgs || {})[UTF8ToString(path)];
        if (!image) return 0;
        if (width) HEAP32[width >> 2] = image.naturalWidth;
        if (height) HEAP32[height >> 2] = image.naturalHeight;
        return 1;
    },

    // In the page's data file, decoded or not.
    quellora_svg_known: function(path) {
        const name = UTF8ToString(path);
        return (Module.quelloraSvgs || {})[name] || (Module.quelloraSvgPending || {})[name] ? 1 : 0;
    },

    // Asked for by the game: decoded next, ahead of the rest.
    quellora_svg_pending: function(path) {
        const name = UTF8ToString(path);
        if (!(Module.quelloraSvgPending || {})[name]) return 0;
        Module.quelloraDecodeSvg(name);
        return 1;
    },

    // Straight (not premultiplied) RGBA, as the renderer blends it.
    quellora_svg_draw: function(path, width, height, out) {
        const image = (Module.quelloraSvgs || {})[UTF8ToString(path)];
        if (!image) return 0;
        const canvas = Module.quelloraSvgCanvas || (Module.quelloraSvgCanvas = document.createElement("canvas"));
        canvas.width = width;
        canvas.height = height;
        const context = canvas.getContext("2d", {willReadFrequently: true});
        context.clearRect(0, 0, width, height);
        context.drawImage(image, 0, 0, width, height);
        HEAPU8.set(context.getImageData(0, 0, width, height).data, out);
        return 1;
    },
});
