#include "engine/core/BuildInfo.h"

#include "QuelloraVersion.h"

namespace engine {

const char* BuildVersion() { return QUELLORA_VERSION; }

}  // namespace engine
