// A plain static host for the browser build: one folder on the loopback address, compressed
// with gzip where the browser takes it, as any static host would. No special headers: the page
// needs none.
//   node scripts/serve-folder.js FOLDER [PORT]     (PORT 0 or none: a free one)
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");
const zlib = require("zlib");

const TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
};

// Resolves to the listening server. `extra` maps addresses to bodies served besides the folder's
// files (a test's own answers).
function serve(folder, port = 0, extra = {}) {
    const root = fs.realpathSync(folder);
    const packed = new Map();  // file -> {mtimeMs, body}
    const server = http.createServer((req, res) => {
        if (req.method !== "GET" && req.method !== "HEAD") {
            res.writeHead(405).end();
            return;
        }
        let name;
        try {
            name = decodeURIComponent(new URL(req.url, "http://host").pathname);
        } catch (e) {
            res.writeHead(400).end();
            return;
        }
        if (name.endsWith("/")) name += "index.html";
        if (Object.prototype.hasOwnProperty.call(extra, name)) {
            const body = Buffer.from(extra[name]);
            res.writeHead(200, {"Content-Type": TYPES[path.extname(name)] || "text/plain; charset=utf-8",
                                "Content-Length": body.length, "Cache-Control": "no-cache"});
            res.end(req.method === "HEAD" ? undefined : body);
            return;
        }
        // Only what lies inside the folder, whatever the address says.
        let file;
        try {
            file = fs.realpathSync(path.join(root, path.normalize(name)));
        } catch (e) {
            res.writeHead(404).end();
            return;
        }
        const stat = fs.statSync(file);
        if ((file !== root && !file.startsWith(root + path.sep)) || !stat.isFile()) {
            res.writeHead(404).end();
            return;
        }
        const headers = {"Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
                         "Cache-Control": "no-cache"};
        let body = fs.readFileSync(file);
        if (/\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
            const kept = packed.get(file);
            if (kept && kept.mtimeMs === stat.mtimeMs) {
                body = kept.body;
            } else {
                body = zlib.gzipSync(body, {level: 9});
                packed.set(file, {mtimeMs: stat.mtimeMs, body});
            }
            headers["Content-Encoding"] = "gzip";
        }
        headers["Content-Length"] = body.length;
        res.writeHead(200, headers);
        res.end(req.method === "HEAD" ? undefined : body);
    });
    return new Promise((resolve, reject) => {
        server.once("error", reject);
        server.listen(port, "127.0.0.1", () => resolve(server));
    });
}

module.exports = {serve};

if (require.main === module) {
    const [folder, port] = process.argv.slice(2);
    if (!folder) {
        console.error("usage: node serve-folder.js FOLDER [PORT]");
        process.exit(2);
    }
    serve(folder, Number(port || 0)).then((server) => {
        console.log(`Serving ${folder} at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops it)`);
    }, (e) => {
        console.error(`serve-folder: ${e.message}`);
        process.exit(1);
    });
}
