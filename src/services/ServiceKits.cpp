/*
 * Keeps the one installed set of kits and hands it out, emptying it once the engine it was built
 * for is gone.
 */
#include "services/ServiceKits.h"

namespace Quellora {

namespace {
ServiceKits& installed() {
    static ServiceKits kits;
    return kits;
}
}  // namespace

const ServiceKits& ServiceKits::Current() {
    ServiceKits& kits = installed();
    if (kits.mainThread && !kits.mainThread->alive()) kits = ServiceKits{};
    return kits;
}

void ServiceKits::Install(ServiceKits kits) { installed() = std::move(kits); }

}  // namespace Quellora
