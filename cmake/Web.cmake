# The browser build (emcmake cmake, see web.sh): the libraries come from the prefix that
# scripts/web-deps.sh builds, the backends are linked into the program instead of opened as
# modules, and no thread is needed, so any static host can serve the page.
set(QUELLORA_WEB_DEPS "" CACHE PATH "The prefix scripts/web-deps.sh built")
if(NOT IS_DIRECTORY "${QUELLORA_WEB_DEPS}/lib/cmake/SDL2")
  message(FATAL_ERROR "QUELLORA_WEB_DEPS must name the prefix scripts/web-deps.sh prints")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${QUELLORA_WEB_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "${QUELLORA_WEB_DEPS}")

find_package(box2d REQUIRED)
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

# Exceptions stay on (the JSON reader and the file system report through them), as wasm's own.
add_compile_options(-fwasm-exceptions)
# The coroutine library is used in its pre-standard place on purpose (engine/time/Coroutine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=1MB)

add_library(quellora_gfx INTERFACE)
target_link_libraries(quellora_gfx INTERFACE SDL2_ttf::SDL2_ttf-static SDL2_mixer::SDL2_mixer-static
                                             SDL2_image::SDL2_image-static SDL2::SDL2-static)

# The programs: the page (build-web/quellora.html and what it loads) and the headless run
# under node, whose result lines must be the desktop's.
function(quellora_web_programs)
  file(GLOB app_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/*.cpp)
  add_executable(quellora-headless ${app_srcs})
  target_link_libraries(quellora-headless PRIVATE quellora_content CLI11::CLI11 quellora_warnings)
  target_compile_options(quellora-headless PRIVATE -include engine/core/LibcCompat.h)
  target_compile_definitions(quellora-headless PRIVATE QUELLORA_ART_DIR="/art")
  # Its files live in memory; every text resource is compiled in.
  target_link_options(quellora-headless PRIVATE -sENVIRONMENT=node -sEXIT_RUNTIME=1)
  set_target_properties(quellora-headless PROPERTIES SUFFIX ".js")
endfunction()
