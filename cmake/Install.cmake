# cmake --install lays out a tree that works from any prefix: the game finds lib/quellora
# and share/quellora one folder up from its own (engine/desktop/InstallLayout.h), so those
# two names are fixed; the rest follows GNUInstallDirs. cpack -G DEB packs the same tree.
include(GNUInstallDirs)
set(QUELLORA_APP_ID com.quellora.game)
set(QUELLORA_INSTALL_GAMEDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING
    "Folder under the prefix for the game's binary (Debian's games go to games)")
set(QUELLORA_HOMEPAGE "https://quellora.com/" CACHE STRING "The game's home page (package and AppStream)")
set(QUELLORA_SCREENSHOT_URL "https://quellora.com/screenshots" CACHE STRING
    "Where packaging/screenshots/ is published, for the AppStream file")
set(QUELLORA_PACKAGE_MAINTAINER "Quellora developers <games@quellora.com>" CACHE STRING "The package's maintainer")
if(QUELLORA_INSTALL_GAMEDIR MATCHES "/")
  message(FATAL_ERROR "QUELLORA_INSTALL_GAMEDIR=${QUELLORA_INSTALL_GAMEDIR}: the game's folder must sit right "
                      "under the prefix, beside lib/ and share/")
endif()

install(TARGETS quellora RUNTIME DESTINATION ${QUELLORA_INSTALL_GAMEDIR})
install(TARGETS quellora-desktop quellora-web LIBRARY DESTINATION lib/quellora)
install(TARGETS quellora-tables quellora-balance quellora-sounds RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/art DESTINATION share/quellora PATTERN README.md EXCLUDE)

set(pkg ${CMAKE_SOURCE_DIR}/packaging)
set(out ${CMAKE_BINARY_DIR}/packaging)
configure_file(${pkg}/${QUELLORA_APP_ID}.metainfo.xml.in ${out}/${QUELLORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${pkg}/${QUELLORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${out}/${QUELLORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

# Icons: the drawing itself, and PNGs drawn from it for the fixed sizes.
set(icon_svg ${CMAKE_SOURCE_DIR}/resources/art/ui/app_icon.svg)
set(icons_root ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor)
install(FILES ${icon_svg} DESTINATION ${icons_root}/scalable/apps RENAME ${QUELLORA_APP_ID}.svg)
add_executable(quellora-icon-png ${pkg}/IconPng.cpp)
target_link_libraries(quellora-icon-png PRIVATE PkgConfig::QUELLORA_GFX quellora_warnings)
set(icon_pngs "")
foreach(size 48 128 256)
  set(png ${out}/icons/${size}x${size}/${QUELLORA_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/icons/${size}x${size}
    COMMAND quellora-icon-png ${icon_svg} ${size} ${png}
    DEPENDS quellora-icon-png ${icon_svg} VERBATIM)
  list(APPEND icon_pngs ${png})
  install(FILES ${png} DESTINATION ${icons_root}/${size}x${size}/apps)
endforeach()

# Man pages and the package's documents, compressed as Debian's tools expect.
set(gz_files "")
function(quellora_gzip source target)
  add_custom_command(OUTPUT ${target}
    COMMAND gzip -9nc ${source} > ${target}
    DEPENDS ${source} VERBATIM)
  set(gz_files ${gz_files} ${target} PARENT_SCOPE)
endfunction()
foreach(page quellora.6 quellora-tables.1 quellora-balance.1 quellora-sounds.1)
  string(REGEX MATCH "[0-9]$" section ${page})
  quellora_gzip(${pkg}/man/${page} ${out}/man/${page}.gz)
  install(FILES ${out}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
file(MAKE_DIRECTORY ${out}/man)
# The changelog's newest entry must be this version, or the package would say otherwise.
file(STRINGS ${pkg}/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^quellora \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with \"${newest}\"; add an entry for ${PROJECT_VERSION} on top")
endif()
quellora_gzip(${pkg}/changelog ${out}/changelog.gz)
install(FILES ${out}/changelog.gz ${pkg}/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/quellora)
add_custom_target(quellora_packaging ALL DEPENDS ${icon_pngs} ${gz_files})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quellora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUELLORA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-finger arcade game: cut the viruses before the fever wins")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A feverish character patrols the bottom of the screen while viruses fall
from the top. Swipe a blade to cut them for points before they raise its
temperature to 39 degrees. Numbered stages end with one to three stars; the
endless mode runs until the fever wins.

The package also holds the designers' tools: a checker of the stage and
virus tables, a balancing run with scripted players, and the sound renderer.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUELLORA_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUELLORA_PACKAGE_MAINTAINER})
# Libraries from the binaries (dpkg-shlibdeps); the faces the text asks fontconfig for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-comfortaa | fonts-quicksand | fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnuplot-nox")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
