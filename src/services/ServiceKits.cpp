#include "services/ServiceKits.h"

#include <vector>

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

void ServiceKits::ForgetAfterFork() {
    // Kept, never freed: this process has no use for them and cannot end them.
    static auto* abandoned = new std::vector<ServiceKits>;
    abandoned->push_back(std::move(installed()));
    installed() = ServiceKits{};
}

}  // namespace Quellora
