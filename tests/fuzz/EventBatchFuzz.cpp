// What players' devices and the operator post to quellora-server: event batches and
// remote-config documents, answered for a device when accepted.
#include <string>

#include "server/Events.h"
#include "server/RemoteConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto batch = quellora_server::ParseBatch(text);
    if (batch.error.empty()) (void)quellora_server::BatchJson(batch.events);
    if (quellora_server::CheckConfig(text).empty()) (void)quellora_server::ConfigFor(text, text.substr(0, 16));
    return 0;
}
