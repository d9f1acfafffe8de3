// The SVG drawings of the page's data file, decoded as images by the browser, so the game can
// draw any of them at any size (BrowserArt.cpp). The game does not wait for them: a few are
// decoded at a time once it runs (decoding is main-thread work that would hold up its start),
// and one the game asks for first jumps the queue; a drawing not ready yet is drawn in the
// first frame after it is.
Module.quelloraSvgs = {};        // decoded
Module.quelloraSvgPending = {};  // name -> bytes still to decode, or true while decoding
(function() {
    const waiting = [];
    let running = 0, started = false;
    const pump = function() {
        while (started && running < 4 && waiting.length) Module.quelloraDecodeSvg(waiting.shift());
    };
    Module.quelloraDecodeSvg = function(name) {
        const bytes = Module.quelloraSvgPending[name];
        if (bytes === undefined || bytes === true) return;
        Module.quelloraSvgPending[name] = true;
        ++running;
        const image = new Image();
        const done = function() {
            delete Module.quelloraSvgPending[name];
            --running;
            pump();
        };
        image.onload = function() {
            Module.quelloraSvgs[name] = image;
            done();
        };
        // Left undecoded, the drawing stays blank, as a broken one does on the desktop.
        image.onerror = function() {
            console.error("[error] Art: the browser could not decode " + name);
            done();
        };
        image.src = URL.createObjectURL(new Blob([bytes], {type: "image/svg+xml"}));
    };
    Module.preloadPlugins = Module.preloadPlugins || [];
    Module.preloadPlugins.push({
        canHandle: function(name) {
            return /\.svg$/i.test(name);
        },
        handle: function(bytes, name, onload) {
            Module.quelloraSvgPending[name] = bytes;
            waiting.push(name);
            onload(bytes);
        }
    });
    Module.postRun = (Module.postRun || []).concat([function() {
        started = true;
        pump();
    }]);
})();
