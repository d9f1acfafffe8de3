#include "engine/core/Object.h"

namespace engine {

Object::Object() : token_(std::make_shared<detail::LifeToken>()) { token_->target = this; }

Object::~Object() { token_->target = nullptr; }

}  // namespace engine
