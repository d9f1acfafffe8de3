/*
 * Returns the version text that QuelloraBuild.h defines as a macro.
 */
#include "engine/core/BuildInfo.h"

#include "QuelloraBuild.h"

namespace engine {

const char* BuildVersion() { return QUELLORA_BUILD_VERSION; }

}  // namespace engine
