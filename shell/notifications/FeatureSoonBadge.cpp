#include "shell/notifications/FeatureSoonBadge.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "shell/feedback/ButtonClickSound.h"
#include "shell/hud/DrevikonHudController.h"
#include "shell/localization/LocalizedText.h"

namespace Drevikon::UI {

using namespace engine::ui;

FeatureSoonBadge* FeatureSoonBadge::Attach(engine::GameObject* target, const std::string& toastText) {
    if (!target) return nullptr;
    if (auto* existing = target->get<FeatureSoonBadge>()) return existing;
    auto& badge = target->add<FeatureSoonBadge>();
    if (!toastText.empty()) badge._toastMessage = toastText;
    return &badge;
}

void FeatureSoonBadge::awake() {
    BuildBadge();
    if (!_interceptClick) return;
    if (auto* button = gameObject().get<Button>())
        button->onClick().addListener([self = handleAs<FeatureSoonBadge>()] {
            ButtonClickSound::Play();
            auto* badge = self.lock();
            auto* hud = DrevikonHudController::Instance();
            if (badge && hud && !badge->_toastMessage.empty()) hud->ShowToast(badge->_toastMessage);
        });
}

void FeatureSoonBadge::lateUpdate() {
    engine::GameObject* badge = _badgeInstance.lock();
    engine::GameObject* text = badge ? badge->find("Text") : nullptr;
    auto* label = text ? text->get<Label>() : nullptr;
    if (!label) return;
    // The plate grows with its text (a raised size, a longer language), up to its button's
    // width, where the text wraps.
    // Measured, not guessed from the letter count: a guess too wide for a longer word ("EM BREVE")
    // made a plate two lines tall that pushed the caption off its button.
    const float size = label->fontSize();
    if (label->text() != _measuredText || size != _measuredSize) {
        TextSettings line;
        line.fontSize = size;
        line.style = label->fontStyle();
        line.wrap = false;
        _measuredText = label->text();
        _measuredSize = size;
        _measuredWidth = TextLayout::layout(RichText::parse(_measuredText), line).size.x;
    }
    const float wanted = _measuredWidth + size * 0.6f;
    auto* rect = badge->get<RectTransform>();
    auto* button = rect->parentRect();
    const float width = std::max(_badgeSize.x, button ? std::min(wanted, button->width()) : wanted);
    const float lines = std::ceil(wanted / std::max(width, 1.0f));
    // A button with a caption keeps the caption under the plate: the plate sits flush with the
    // button's top, and the caption takes the rest of the button.
    engine::GameObject* captionObject = gameObject().find("Caption");
    auto* caption = captionObject ? captionObject->get<RectTransform>() : nullptr;
    const glm::vec2 fit(width, std::max(_badgeSize.y, lines * size * (caption ? 1.15f : 1.25f)));
    if (rect->sizeDelta() != fit) rect->setSizeDelta(fit);
    if (!caption) return;
    const glm::vec2 offset(_anchoredOffset.x, 0.0f);
    if (rect->anchoredPosition() != offset) rect->setAnchoredPosition(offset);
    if (caption->anchorMax().y == 1.0f && caption->offsetMax().y != -fit.y)
        caption->setOffsetMax({caption->offsetMax().x, -fit.y});
}

void FeatureSoonBadge::BuildBadge() {
    if (_badgeInstance) return;
    for (const auto& child : gameObject().children())
        if (child->name() == BadgeName) {
            _badgeInstance = child->handle();
            return;
        }
    auto& badge = createChild(gameObject(), BadgeName);
    badge.get<RectTransform>()->setAnchors({1, 1}, {1, 1}).setPivot({1, 1}).setSizeDelta(_badgeSize)
        .setAnchoredPosition(_anchoredOffset);
    badge.add<Image>(_badgeColor).setRaycastTarget(false);
    auto& text = createChild(badge, "Text");
    text.get<RectTransform>()->stretch();
    auto& label = text.add<Label>(_badgeText, 10.f, engine::FontStyle::Bold);
    label.setWrapping(true).setAlignment(TextAnchor::MiddleCenter).setColor(_textColor);
    if (!_badgeTextKey.empty()) text.add<LocalizedText>(_badgeTextKey);
    label.setRaycastTarget(false);
    badge.setAsLastSibling();
    _badgeInstance = badge.handle();
}

}  // namespace Drevikon::UI
