#include "screens/Widgets.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Tween.h"

namespace Quellora {

void ImageAutoRotate::Update() { transform().Rotate({0, 0, speed}); }

void PunchButton::Start() {
    auto* button = GetComponent<engine::ui::Button>();
    if (!button) return;
    engine::Ref<PunchButton> self(this);
    button->onClick.AddListener([self] {
        if (PunchButton* p = self.get())
            engine::ui::Tween::PunchScale(p->gameObject(), p->punchX, p->punchY, p->punchTime);
    });
}

void PunchMeBehaviour::OnEnable() {
    punch();
    if (repeatInterval > 0) InvokeRepeating("punch", repeatInterval, repeatInterval, [this] { punch(); });
}

void PunchMeBehaviour::OnDisable() {
    engine::ui::Tween::Stop(gameObject());
    transform().setLocalScale({1, 1, 1});
    CancelInvoke("punch");
}

void PunchMeBehaviour::punch() { engine::ui::Tween::PunchScale(gameObject(), punchX, punchY, punchTime); }

}  // namespace Quellora
