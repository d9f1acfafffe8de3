#include "boot/PushNotificationHandler.h"

#include "engine/io/LogEscape.h"
#include "services/ServiceKits.h"

namespace Quellora {

void PushNotificationHandler::Start() {
    push_ = ServiceKits::Current().push;
    if (!push_) return;
    platform::PushMessaging* kit = push_.get();
    tokenSub_ = push_->TokenReceived.Subscribe([kit](const std::string& token) { OnTokenReceived(*kit, token); });
    messageSub_ =
        push_->MessageReceived.Subscribe([kit](const platform::PushMessage& m) { OnMessageReceived(*kit, m); });
}

// The handler belongs to its scene; the kit lives on and must not call a gone one.
void PushNotificationHandler::OnDestroy() {
    if (!push_) return;
    push_->TokenReceived.Unsubscribe(tokenSub_);
    push_->MessageReceived.Unsubscribe(messageSub_);
    push_ = nullptr;
}

// The token is a secret of the device: only its arrival is logged.
void PushNotificationHandler::OnTokenReceived(const platform::PushMessaging&, const std::string&) {
    engine::Log::Info("Received a push registration token");
}

void PushNotificationHandler::OnMessageReceived(const platform::PushMessaging&, const platform::PushMessage& e) {
    engine::Log::Info("Received a new message from: " + engine::EscapeForLog(e.from));
}

}  // namespace Quellora
