#!/usr/bin/env bash
# Renders every drawing of resources/art/manifest.json to OUT/<key>.png, for designers.
# World-sized drawings get PPU pixels per world unit (192 = the 1080 x 1920 reference);
# UI drawings come out at their reference size times PPU / 192.
# Needs rsvg-convert (apt-get install librsvg2-bin) and python3.
# Usage: scripts/render-art.sh OUT [PPU]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ART="$ROOT/resources/art"
OUT="${1:?usage: scripts/render-art.sh OUT [PPU]}"
PPU="${2:-192}"
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2; exit 1; }
[[ "$PPU" =~ ^[0-9]+([.][0-9]+)?$ ]] || { echo "PPU must be a number" >&2; exit 1; }
mkdir -p "$OUT"

count=0
while IFS=$'\t' read -r key file w h; do
  rsvg-convert -w "$w" -h "$h" "$ART/$file" -o "$OUT/$key.png"
  count=$((count + 1))
done < <(python3 - "$ART/manifest.json" "$PPU" <<'EOF'
import json, math, re, sys
manifest = json.load(open(sys.argv[1]))
ppu = float(sys.argv[2])
for key, d in sorted(manifest["drawings"].items()):
    # keys become file names: keep them to plain names
    if not re.fullmatch(r"[A-Za-z0-9_]+", key) or ".." in d["file"] or d["file"].startswith("/"):
        sys.exit("bad entry: %r" % key)
    if "ref_size" in d:
        w, h = (v * ppu / 192 for v in d["ref_size"])
    else:
        w, h = (v * ppu for v in d["size"])
    print("%s\t%s\t%d\t%d" % (key, d["file"], max(1, math.ceil(w)), max(1, math.ceil(h))))
EOF
)
echo "rendered $count drawings to $OUT"
