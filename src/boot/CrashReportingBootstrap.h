#pragma once
// Keeps crash reporting's place across scenes; the game makes no crash-reporting
// call of its own (the kit collects by its own configuration).
#include "frame/SingletonBehavior.h"

namespace Quellora {

class CrashReportingBootstrap : public CustomUtils::SingletonBehavior<CrashReportingBootstrap> {
public:
    void Awake() override { engine::DontDestroyOnLoad(&gameObject()); }
};

}  // namespace Quellora
