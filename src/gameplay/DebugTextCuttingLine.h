#pragma once
// Debug label that prints the current cutting limit.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Renderers.h"

namespace Quellora {

class DebugTextCuttingLine : public engine::Component {
public:
    engine::Ref<engine::WorldText> text;

    void Start() override;
    void Update() override;

    // The shortest decimal text that reads back as the same float ("4.7000003").
    static std::string FloatText(float v);
};

}  // namespace Quellora
