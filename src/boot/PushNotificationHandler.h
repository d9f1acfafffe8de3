#pragma once
// Writes the push-messaging kit's events to the log; nothing else is done with them.
#include <memory>
#include <string>

#include "frame/SingletonBehavior.h"
#include "platform/CloudKit.h"

namespace Quellora {

class PushNotificationHandler : public CustomUtils::SingletonBehavior<PushNotificationHandler> {
public:
    void Start() override;
    void OnDestroy() override;

    // Run on whichever thread the kit raises its events on; they only log.
    static void OnTokenReceived(const platform::PushMessaging& sender, const std::string& token);
    static void OnMessageReceived(const platform::PushMessaging& sender, const platform::PushMessage& e);

private:
    std::shared_ptr<platform::PushMessaging> push_;
    int tokenSub_ = 0, messageSub_ = 0;
};

}  // namespace Quellora
