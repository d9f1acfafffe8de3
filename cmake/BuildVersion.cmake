# Writes OUT defining QUELLORA_BUILD_VERSION: VERSION and, in a git checkout, the commit
# ("-dirty" while tracked files differ from it). Rewritten only when that changes,
# so a build rebuilds little. Run at every build:
#   cmake -DOUT=<header> -DVERSION=<x.y> -DDIR=<source tree> -P cmake/BuildVersion.cmake
execute_process(COMMAND git -C "${DIR}" describe --always --dirty --abbrev=12
                OUTPUT_VARIABLE rev ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
set(version "${VERSION}")
if(rc EQUAL 0 AND rev)
  set(version "${VERSION}+${rev}")
endif()
set(content "#pragma once\n#define QUELLORA_BUILD_VERSION \"${version}\"\n")
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL content)
  file(WRITE "${OUT}" "${content}")
endif()
