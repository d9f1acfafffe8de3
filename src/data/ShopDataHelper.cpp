/*
 * Asks the engine to keep its game object across scene changes.
 */
#include "data/ShopDataHelper.h"

namespace Quellora {

void ShopDataHelper::Awake() { engine::DontDestroyOnLoad(&gameObject()); }

}  // namespace Quellora
