// Runs before the game starts: every SVG drawing of the page's data file is decoded as an image
// by the browser, so the game can draw any of them at once, at any size (BrowserArt.cpp).
Module.quelloraSvgs = {};
Module.preloadPlugins = Module.preloadPlugins || [];
Module.preloadPlugins.push({
    canHandle: function(name) {
        return /\.svg$/i.test(name);
    },
    handle: function(bytes, name, onload) {
        const image = new Image();
        const done = function() {
            onload(bytes);
        };
        image.onload = function() {
            Module.quelloraSvgs[name] = image;
            done();
        };
        // Left undecoded, the game leaves the drawing out as it does a broken one on the desktop.
        image.onerror = function() {
            console.error("Art: the browser could not decode " + name);
            done();
        };
        image.src = URL.createObjectURL(new Blob([bytes], {type: "image/svg+xml"}));
    }
});
