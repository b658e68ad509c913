/*
 * Builds the common look of the windows in code: labels, buttons, panels, bars and the full window
 * frame with its open and close animation. The Add methods put objects or components together and
 * return the part a caller goes on to style. Two things are shared by all users: the animator
 * graph, built once, and the label localizer, a callback that is empty until set.
 */
#include "board/windows/UiStyle.h"

#include "board/art/GameArt.h"
#include "board/art/UiArt.h"
#include "core/animations/AnimatorStateMachineBehaviour.h"
#include "core/animations/WindowAnimatorAnimationController.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorGraph.h"
#include "engine/globals/GlobalResets.h"
#include "engine/ui/UI.h"

namespace Blendora::Game::Windows {

using namespace engine::ui;

namespace {

// A static inside a function is built on first use, so it is ready even when called during the
// start-up of another file's globals.
UiStyle::LabelLocalizer& labelLocalizer() {
    static UiStyle::LabelLocalizer localizer;
    return localizer;
}

}  // namespace

// Null switches localizing off; labels then keep the text they have.
void UiStyle::SetLabelLocalizer(LabelLocalizer localizer) { labelLocalizer() = std::move(localizer); }

Label& UiStyle::Localize(Label& label, const std::string& key) {
    if (auto& localize = labelLocalizer()) localize(label, key);
    return label;
}

// Works only when the button has a child named "Caption", which AddButton makes for a non-empty
// caption. The present font size becomes the upper limit and half of it the lower: a caption of 44
// may shrink to 22 but never grows. A second call would take its limits from whatever fontSize
// reports by then.
void UiStyle::LocalizeCaption(Button& button, const std::string& key) {
    auto* caption = button.gameObject().find("Caption");
    auto* label = caption ? caption->get<Label>() : nullptr;
    if (!label) return;
    // Another language's word may be longer than the one the button was sized for.
    label->setWrapping(false).setAutoSize(label->fontSize() * 0.5f, label->fontSize());
    Localize(*label, key);
}

// The label fills its parent until the caller sets another layout on its rect. It is no raycast
// target, so taps reach the button or panel it lies on.
Label& UiStyle::AddLabel(engine::GameObject& parent, const std::string& name, const std::string& text, float size,
                         bool bold, TextAnchor alignment, Color color) {
    auto& object = createChild(parent, name);
    auto& label = object.add<Label>(text, size, bold ? engine::FontStyle::Bold : engine::FontStyle::Regular);
    label.setAlignment(alignment).setOverflow(TextOverflow::Ellipsis).setColor(color);
    label.setRaycastTarget(false);
    label.rect().stretch();
    return label;
}

Button& UiStyle::AddButton(engine::GameObject& parent, const std::string& name, ButtonKind kind, const std::string& caption,
                           float captionSize) {
    using Art::UiPiece;
    // Any kind other than green, orange or blue gets the grey plate.
    const UiPiece piece = kind == ButtonKind::Green    ? UiPiece::ButtonGreen
                          : kind == ButtonKind::Orange ? UiPiece::ButtonOrange
                          : kind == ButtonKind::Blue   ? UiPiece::ButtonBlue
                                                       : UiPiece::ButtonGrey;
    auto& object = createChild(parent, name);
    auto& plate = object.add<Image>(Art::GameArt::Ui(piece));
    // Sliced drawing keeps the plate's corners in shape at any button size.
    plate.setType(Image::Type::Sliced);
    auto& button = object.add<Button>();
    button.setTargetGraphic(&plate);
    if (!caption.empty()) AddLabel(object, "Caption", caption, captionSize, true);
    return button;
}

Image& UiStyle::AddPanel(engine::GameObject& object, Color tint, bool dark) {
    auto& image = object.add<Image>(Art::GameArt::Ui(dark ? Art::UiPiece::PanelDark : Art::UiPiece::Panel), tint);
    image.setType(Image::Type::Sliced);
    return image;
}

// Returns the fill, not the bar: the caller moves the bar with setFillAmount, from 0 for empty to
// 1 for full. For the bar's own layout, go to the fill's parent.
Image& UiStyle::AddBar(engine::GameObject& parent, const std::string& name) {
    auto& back = createChild(parent, name);
    back.add<Image>(BarBackColor()).setRaycastTarget(false);
    auto& fillObject = createChild(back, "Fill");
    // The inset of 4 leaves a rim of the back colour around the fill.
    fillObject.get<RectTransform>()->stretch().inset(4);
    auto& fill = fillObject.add<Image>(BarFillColor());
    fill.setType(Image::Type::Filled).setFillMethod(Image::FillMethod::Horizontal);
    fill.setFillOrigin(Image::FillOrigin::Left).setFillAmount(0.0f);
    fill.setRaycastTarget(false);
    return fill;
}

// Built on the first call and then handed to every window frame, so a change to a state or clip
// shows in all of them.
std::shared_ptr<engine::AnimatorGraph> UiStyle::WindowGraph() {
    static std::shared_ptr<engine::AnimatorGraph> shared = [] {
        auto ends = std::make_shared<Core::Animations::AnimatorStateMachineBehaviour>();
        auto fade = [](engine::GameObject& o, float alpha) {
            // A faded-out window lets taps through to what lies below it.
            if (auto* group = o.get<CanvasGroup>()) group->setAlpha(alpha).setBlocksRaycasts(alpha > 0.0f);
        };
        auto graph = std::make_shared<engine::AnimatorGraph>();
        graph->addState("Closed", 0.f).setClip(engine::AnimatorClip().addCurve(engine::AnimationCurve::constant(0, 1, 0), fade));
        // Scale grows from 0.85 to 1 while alpha goes from 0 to 1. Halfway alpha is 0.5, and the
        // window already blocks taps, since any alpha above 0 does.
        graph->addState("Open", 0.25f)
            .setClip(engine::AnimatorClip()
                         .addScaleCurve(engine::AnimationCurve::easeInOut(0, 0.85f, 1, 1))
                         .addCurve(engine::AnimationCurve::linear(0, 0, 1, 1), fade))
            .addBehaviour(ends);
        // The reverse of Open. Only the final alpha of 0 lets taps through again, so a closing
        // window still catches them.
        graph->addState("Close", 0.25f)
            .setClip(engine::AnimatorClip()
                         .addScaleCurve(engine::AnimationCurve::easeInOut(0, 1, 1, 0.85f))
                         .addCurve(engine::AnimationCurve::linear(0, 1, 1, 0), fade))
            .addBehaviour(ends);
        // Leaving from any state lets Close start while Open is still playing, and the other way
        // round.
        graph->addAnyStateTransition("Open", "Open");
        graph->addAnyStateTransition("Close", "Close");
        return graph;
    }();
    return shared;
}

// Children are made back to front: the outside area first, then the panel over it, so a tap on the
// panel does not count as one outside.
UiStyle::WindowFrame UiStyle::BuildWindowFrame(engine::GameObject& root, glm::vec2 panelSize, const std::string& title) {
    WindowFrame frame;
    root.add<RectTransform>().stretch();
    root.add<Canvas>();
    // Hidden and open to taps below until the Open state plays. The fade looks for this group on
    // the root; without it only the scale would change.
    root.add<CanvasGroup>().setAlpha(0.0f).setBlocksRaycasts(false);
    root.add<engine::Animator>(WindowGraph());
    root.add<Core::Animations::WindowAnimatorAnimationController>();

    auto& outside = createChild(root, "Outside");
    outside.get<RectTransform>()->stretch();
    // Invisible, but it gives the outside button a graphic that taps can hit.
    auto& outsideImage = outside.add<Image>(Color::clear());
    frame.OutsideArea = &outside.add<Button>();
    frame.OutsideArea->setTargetGraphic(&outsideImage).setTransition(Selectable::Transition::None);

    auto& panel = createChild(root, "Panel");
    panel.get<RectTransform>()->center(panelSize.x, panelSize.y);
    panel.add<ScaleToFit>();  // a window lower or narrower than the panel shows it whole
    AddPanel(panel, PanelColor());
    frame.Panel = &panel;

    frame.Title = &AddLabel(panel, "Title", title, 52, true);
    frame.Title->rect().top(110);

    frame.CloseButton = &AddButton(panel, "CloseButton", ButtonKind::Orange, "X", 44);
    // Anchored to the panel's {1, 1} corner, so it stays there for any panel size.
    frame.CloseButton->rect().anchor({1, 1}).size(84, 84).position(-30, -30);
    return frame;
}

}  // namespace Blendora::Game::Windows

namespace {
// Runs before main for its side effect; the value itself is not read. A reset then drops the
// localizer, so a callback set earlier is not called afterwards.
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Services, "Blendora::Game::Windows::UiStyle", [] { Blendora::Game::Windows::UiStyle::SetLabelLocalizer(nullptr); });
}  // namespace
