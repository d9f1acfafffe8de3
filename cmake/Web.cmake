# The browser build (emcmake cmake, see web.sh): the libraries come from the prefix that
# scripts/web-deps.sh builds, the backends are linked into the program instead of opened as
# modules, and no thread is needed, so any static host can serve the page.
set(QUELLORA_WEB_DEPS "" CACHE PATH "The prefix scripts/web-deps.sh built")
if(NOT IS_DIRECTORY "${QUELLORA_WEB_DEPS}/lib/cmake/SDL2")
  message(FATAL_ERROR "QUELLORA_WEB_DEPS must name the prefix scripts/web-deps.sh prints")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${QUELLORA_WEB_DEPS}")
# emcc's JavaScript tools need Debian's node modules, which a node from elsewhere does not look in.
set_property(GLOBAL PROPERTY RULE_LAUNCH_COMPILE "env NODE_PATH=/usr/share/nodejs")
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")
list(APPEND CMAKE_PREFIX_PATH "${QUELLORA_WEB_DEPS}")

find_package(box2d REQUIRED)
# Ours, not the stand-in emscripten's own folder keeps for its SDL port (which downloads).
foreach(lib SDL2 SDL2_ttf SDL2_mixer SDL2_image)
  set(${lib}_DIR ${QUELLORA_WEB_DEPS}/lib/cmake/${lib} CACHE PATH "" FORCE)
endforeach()
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
# Built with its own PNG coder (stb and miniz), though its config file still asks for libpng.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED CONFIG)

# Header-only libraries from the machine's packages, each folder alone: the system's include
# folder holds the C library's headers, which are not the ones emscripten compiles against.
set(header_libs ${CMAKE_BINARY_DIR}/header-libs)
file(MAKE_DIRECTORY ${header_libs})
foreach(dir nlohmann CLI)
  if(NOT IS_DIRECTORY /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing (nlohmann-json3-dev, libcli11-dev)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${header_libs}/${dir} SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${header_libs})
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE ${header_libs})
add_library(Threads::Threads INTERFACE IMPORTED)
# SHA-256 of table and replay contents (Nettle's hashes alone).
add_library(PkgConfig::QUELLORA_HASH STATIC IMPORTED)
set_target_properties(PkgConfig::QUELLORA_HASH PROPERTIES IMPORTED_LOCATION ${QUELLORA_WEB_DEPS}/lib/libnettle.a
                      INTERFACE_INCLUDE_DIRECTORIES ${QUELLORA_WEB_DEPS}/include)

# Exceptions stay on (the JSON reader and the file system report through them), as wasm's own.
add_compile_options(-fwasm-exceptions)
# The coroutine library is used in its pre-standard place on purpose (engine/time/Coroutine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=1MB)

add_library(quellora_gfx INTERFACE)
target_link_libraries(quellora_gfx INTERFACE SDL2_ttf::SDL2_ttf-static SDL2_mixer::SDL2_mixer-static
                                             SDL2_image::SDL2_image-static SDL2::SDL2-static)

# The programs: the page (build-web/page/: quellora.html and what it loads, the folder a host
# serves) and the headless run under node, whose result lines must be the desktop's.
function(quellora_web_programs)
  add_executable(quellora-headless ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
  target_link_libraries(quellora-headless PRIVATE quellora_app quellora_warnings)
  # Its files live in memory; every text resource is compiled in.
  target_link_options(quellora-headless PRIVATE -sENVIRONMENT=node -sEXIT_RUNTIME=1
                                                --js-library ${CMAKE_SOURCE_DIR}/src/engine/browser/page/library.js)
  set_target_properties(quellora-headless PROPERTIES SUFFIX ".js")

  # The backends on SDL, as on the desktop (the SVG art and the fonts are the page's:
  # engine/browser/).
  set(sdl_sources ${QUELLORA_DESKTOP_MODULE_SOURCES})
  list(REMOVE_ITEM sdl_sources ${CMAKE_SOURCE_DIR}/src/engine/render/SvgArt.cpp
                               ${CMAKE_SOURCE_DIR}/src/engine/render/FontFiles.cpp)
  # Objects, not an archive: nothing names them but the loader's weak references.
  add_library(quellora_backends OBJECT ${sdl_sources})
  target_link_libraries(quellora_backends PUBLIC quellora_engine quellora_gfx PRIVATE quellora_warnings)

  set(page ${CMAKE_SOURCE_DIR}/src/engine/browser/page)
  # A file, so no shell or build tool between here and emcc reads the dollar signs.
  file(WRITE ${CMAKE_BINARY_DIR}/page-library-funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  add_executable(quellora ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
  target_link_libraries(quellora PRIVATE quellora_app quellora_backends quellora_warnings)
  # The drawings and the fonts travel in the page's data file (engine/browser/PageFonts.cpp
  # names the fonts there); the page has the browser decode the drawings (page/pre.js).
  set(fonts /usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf
            /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf)
  # SHELL: keeps CMake from folding the repeated option into one.
  set(data "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/resources/art@/art" "SHELL:--exclude-file *.md"
           --use-preload-plugins)
  foreach(font ${fonts})
    get_filename_component(name ${font} NAME)
    list(APPEND data "SHELL:--preload-file ${font}@/fonts/${name}")
  endforeach()
  target_link_options(quellora PRIVATE
    -sENVIRONMENT=web -sMINIFY_HTML=0
    "-sEXPORTED_FUNCTIONS=[\"_main\",\"_malloc\",\"_free\"]"
    "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"ENV\",\"addRunDependency\",\"removeRunDependency\"]"
    # SDL's audio resumes the page's audio context on the first tap through these.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/page-library-funcs.json
    -lidbfs.js --js-library ${page}/library.js --shell-file ${page}/shell.html --pre-js ${page}/pre.js ${data})
  file(GLOB_RECURSE art_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/art/*)
  set_target_properties(quellora PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page
                        LINK_DEPENDS "${page}/shell.html;${page}/pre.js;${page}/library.js;${art_files}")
  # A host serves a folder's index.html at its bare address; the tab shows a virus.
  add_custom_command(TARGET quellora POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E copy quellora.html index.html
                     COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/resources/art/viruses/virus_1.svg favicon.svg
                     WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/page)
endfunction()
