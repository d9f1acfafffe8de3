# Shared by play.sh, test.sh and the CI lanes in scripts/: install what is missing, then configure and build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${QUELLORA_BUILD_DIR:-$ROOT/build}"

# Debian packages, by what needs them. Add a package here with the code that first uses it.
PACKAGES_build=(g++ cmake ninja-build pkg-config libbox2d-dev nlohmann-json3-dev libcli11-dev
  libsdl2-dev libsdl2-mixer-dev  # the window and the sound device
  libsdl2-ttf-dev librsvg2-dev libcairo2-dev libfontconfig-dev fonts-comfortaa fonts-quicksand fonts-dejavu-core  # text and SVG art
  libcurl4-openssl-dev libsdl2-image-dev  # HTTP for the online services, PNG screenshots
  nettle-dev)  # SHA-256 of the tables a report or a replay was made with
PACKAGES_tests=(libgtest-dev libgmock-dev
  xvfb xauth xdotool imagemagick x11-utils openbox  # the window tests: a virtual display, synthetic mouse, screenshots, window properties, a window manager
  libcpp-httplib-dev  # a loopback HTTP server for the online services' tests
  groff-base  # reading the man pages
  postgresql)  # quellora-server's tests start a PostgreSQL server of their own
PACKAGES_server=(libsqlite3-dev libpq-dev libloc-dev libloc-database)  # quellora-server's stores and country lookup
PACKAGES_bench=(libbenchmark-dev)
PACKAGES_package=(dpkg-dev file)  # the package's library dependencies (dpkg-shlibdeps reads the binaries with file)
PACKAGES_package_check=(lintian desktop-file-utils appstream)
PACKAGES_style=(clang-format)
PACKAGES_tools=(sox)  # measuring the rendered sounds
PACKAGES_sanitize=(clang libclang-rt-14-dev)
PACKAGES_fuzz=(clang libclang-rt-14-dev libfuzzer-14-dev)
PACKAGES_web=(emscripten cmake ninja-build dpkg-dev nlohmann-json3-dev libcli11-dev fonts-comfortaa)  # the browser build (its libraries from Debian's sources)
PACKAGES_webtest=(chromium imagemagick)  # the browser build played headless (npm comes with node)

# install_missing GROUP...: installs the packages of the named groups that are not there yet.
install_missing() {
  local missing=() group p
  for group in "$@"; do
    local -n list="PACKAGES_$group"
    for p in "${list[@]}"; do
      dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    unset -n list
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  # Another install may hold the package lock for a while; wait for it rather than fail.
  $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
}

# build [CMAKE_OPTION...]: configures (quietly unless it fails) and builds everything.
build() {
  local jobs log
  jobs="${QUELLORA_JOBS:-$(nproc 2>/dev/null || echo 2)}"
  log="$(mktemp)"
  if ! cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "configure failed (output above)" >&2
    return 1
  fi
  rm -f "$log"
  cmake --build "$BUILD" -j "$jobs"
}
