/*
 * Gives each SetState form a default that throws std::logic_error, so a form that a subclass
 * leaves alone fails loudly at the call instead of doing nothing.
 */
#include "core/animations/AnimationControllerBase.h"

#include <stdexcept>
#include <string>
#include <typeinfo>

#include "core/utils/TypeName.h"

namespace Blendora::Core::Animations {

namespace {

// typeid on a reference to a polymorphic object yields its dynamic type, so the message names the
// concrete subclass and not this base.
[[noreturn]] void notImplemented(const AnimationControllerBase& controller, const char* form) {
    throw std::logic_error("SetState(" + std::string(form) + ") is not implemented by " +
                           Utils::typeName(typeid(controller)));
}

}  // namespace

void AnimationControllerBase::SetState(std::string_view) { notImplemented(*this, "name"); }
void AnimationControllerBase::SetState(int) { notImplemented(*this, "hash"); }
void AnimationControllerBase::SetState(const AnimationStateValue&) { notImplemented(*this, "enumeration value"); }

}  // namespace Blendora::Core::Animations
