/*
 * Switches the overlay and its optional hand together.
 */
#include "screens/TutorialComponent.h"

namespace Quellora {

void TutorialComponent::Show(bool isShow) {
    gameObject().SetActive(isShow);
    // The hand may be this very object, which was already switched above.
    if (handObject && handObject.get() != &gameObject()) handObject->SetActive(isShow);
}

bool TutorialComponent::isShown() const {
    return gameObject().activeSelf() && (!handObject || handObject->activeSelf());
}

}  // namespace Quellora
