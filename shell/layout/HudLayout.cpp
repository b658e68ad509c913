/*
 * Sizes the top bar for a phone or a tablet strip. HudLayoutMetrics::For first divides the bar's
 * width among the columns, and HudLayout::Apply then writes those numbers into the scene objects,
 * which it finds by name, and ends with a forced layout rebuild. Apply can run again on the same
 * bar after a resize or a switch of mode, so it undoes what the other mode left behind: the parent
 * of the troops, the kind of their layout group and the switched-off currency group.
 * FloorTextSizes is a separate pass that belongs after Apply, since Apply writes font sizes and
 * caption ranges afresh.
 */
#include "shell/layout/HudLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/GridLayoutGroup.h"
#include "engine/ui/layout/HorizontalLayoutGroup.h"
#include "engine/ui/layout/LayoutRebuilder.h"
#include "engine/ui/layout/VerticalLayoutGroup.h"
#include "engine/ui/widgets/Label.h"

namespace Drevikon::UI {

using engine::GameObject;
using engine::ui::HorizontalLayoutGroup;
using engine::ui::Padding;
using engine::ui::RectTransform;
using engine::ui::VerticalLayoutGroup;

// Splits the bar's width: the profile is settled first, the actions take what is left beyond a
// reserve for the currencies, and the currencies get the remainder. The lower bounds hold even
// when the window is too narrow for their sum. s is the master row's spacing.
HudLayoutMetrics HudLayoutMetrics::For(bool tablet, float parentWidth, float rightInset, float s) {
    HudLayoutMetrics m;
    // The 32 is the same side margin that Apply takes off the master row's width.
    m.width = std::max(320.0f, parentWidth - rightInset - 32.0f);
    const float W = m.width;
    // A parent 1080 wide with no inset and a spacing of 14 gives W = 1048: profile 330, actions
    // 1048 - 330 - 28 - 378 = 312, buttons 96, currencies 378. At 1280 the actions reach their
    // limit of 460, the buttons are 146 and the currencies 430.
    if (!tablet) {
        m.height = 240;
        m.profileWidth = std::clamp(0.315f * W, 320.0f, 330.0f);
        // A wide window gives the action buttons the room their one-word captions need.
        m.actionsWidth = std::clamp(W - m.profileWidth - 2 * s - 378.0f, 312.0f, 460.0f);
        m.actionButton = m.actionsWidth <= 312.0f ? 96.0f : std::floor((m.actionsWidth - 20.0f) / 3.0f);
        m.currenciesWidth = std::max(240.0f, W - m.actionsWidth - m.profileWidth - 2 * s);
        m.innerWidth = std::max(270.0f, m.profileWidth - 24);
    } else {
        // Four columns stand side by side here, hence three gaps and the 120 for the troops. A
        // parent 1280 wide with a spacing of 14 gives profile 310, actions 396 and currencies 380,
        // whose three rows are floor(368 / 3) = 122 wide with two gaps of 6.
        m.height = 115;
        m.profileWidth = std::clamp(0.25f * W, 290.0f, 310.0f);
        // The currencies give up the room a one-word caption needs in a portrait tablet's strip.
        m.actionsWidth = std::clamp(W - m.profileWidth - 120 - 3 * s - 380.0f, 308.0f, 520.0f);
        m.actionButton = 94;
        m.currenciesWidth = std::max(240.0f, W - m.actionsWidth - m.profileWidth - 120 - 3 * s);
        m.innerWidth = std::max(270.0f, m.profileWidth - 16);
        m.currencyRowWidth = std::floor((m.currenciesWidth - 12) / 3);
    }
    return m;
}

namespace {

// Passes a missing object on as null, so that setSize and Apply can skip children the scene does
// not have.
RectTransform* rectOf(GameObject* object) { return object ? object->get<RectTransform>() : nullptr; }

void setSize(GameObject* object, float width, float height) {
    if (auto* rect = rectOf(object)) rect->setSizeDelta({width, height});
}

// Swaps a row's layout group for the other kind, adding it when missing.
template <class Keep, class Drop>
Keep& onlyGroup(GameObject& object) {
    // Switched off before it is destroyed, so the dropped group stops arranging the children
    // whenever the destruction takes effect.
    if (auto* drop = object.get<Drop>()) {
        drop->setEnabled(false);
        drop->destroy();
    }
    auto& keep = object.getOrAdd<Keep>();
    keep.setEnabled(true);
    return keep;
}

// Sets the width only and keeps the label's height; the text stays on one line and shrinks towards
// minSize instead of wrapping.
void fitLabel(engine::ui::Label& label, float width, float minSize, float maxSize) {
    label.rect().setSizeDelta({width, label.rect().sizeDelta().y});
    label.setWrapping(false);
    label.setOverflow(engine::ui::TextOverflow::Overflow);
    label.setAutoSize(minSize, maxSize);
}

}  // namespace

void HudLayout::FloorTextSizes(GameObject& root, float least) {
    for (auto* label : root.getAllInChildren<engine::ui::Label>(true)) {
        if (label->autoSize()) {
            if (label->fontSizeMin() < least)
                label->setAutoSize(least, std::max(label->fontSizeMax(), least));
        } else if (label->fontSize() < least) {
            label->setFontSize(least);
        }
    }
}

// Gives the text what the row has left beside its icon, at least 60. It reads padding and spacing
// back from the row's group, so Apply sets those first. A phone row of 378 with padding 32,
// spacing 12 and an icon of 38 leaves 296.
void HudLayout::ApplyCurrencyTextMetrics(RectTransform* row, float rowWidth, float maxFontSize, float minFontSize) {
    if (!row) return;
    GameObject* text = row->gameObject().find("Text");
    auto* label = text ? text->get<engine::ui::Label>() : nullptr;
    if (!label) return;
    float padding = 20, spacing = 6, icon = 38;
    if (auto* group = row->gameObject().get<HorizontalLayoutGroup>()) {
        padding = group->padding().left + group->padding().right;
        spacing = group->spacing();
    }
    if (auto* iconRect = rectOf(row->gameObject().find("Icon"))) icon = iconRect->width();
    fitLabel(*label, std::max(60.0f, rowWidth - padding - spacing - icon), minFontSize, maxFontSize);
}

// Returns false only when the bar has no rect. Without a MasterRow the bar itself is still placed
// and the result is true; other missing children are passed over.
bool HudLayout::Apply(GameObject& hud, bool tablet, float rightInset) {
    auto* hudRect = hud.get<RectTransform>();
    if (!hudRect) return false;
    GameObject* master = hud.find("MasterRow");
    const float parentWidth = hudRect->parentRect() ? hudRect->parentRect()->width() : hudRect->width();
    float spacing = 14;
    // The spacing is read from the scene because the column widths must add up with the gaps the
    // group really leaves; 14 stands in when there is no group.
    if (master)
        if (auto* group = master->get<HorizontalLayoutGroup>()) spacing = group->spacing();
    const HudLayoutMetrics m = HudLayoutMetrics::For(tablet, parentWidth, rightInset, spacing);

    // Stretched along the parent's top edge: the height comes from the lower offset, and the right
    // edge is drawn in by rightInset.
    hudRect->setAnchors({0, 1}, {1, 1});
    hudRect->setPivot({0.5f, 1});
    hudRect->setOffsetMin({0, -m.height});
    hudRect->setOffsetMax({-rightInset, 0});
    if (!master) return true;
    if (auto* rect = rectOf(master)) rect->setSizeDelta({-32, tablet ? -15.0f : -20.0f});

    GameObject* profile = master->find("ProfileCard");
    GameObject* troops = master->find("TroopsColumn");
    // An earlier call for the phone may have moved the column into the profile card, so it is
    // looked for there as well.
    if (!troops && profile) troops = profile->find("TroopsColumn");
    if (troops) {
        // On the phone the troops are the last line of the profile card; on the tablet they are a
        // column of their own at index 1 of the master row.
        if (!tablet && profile && troops->parent() != profile) troops->setParent(profile);
        if (!tablet && profile) troops->setAsLastSibling();
        if (tablet && (troops->parent() != master || troops->siblingIndex() != 1)) {
            if (troops->parent() != master) troops->setParent(master);
            troops->setSiblingIndex(1);
        }
    }

    if (profile) {
        // The phone's lines fit the card: 64 + 48 + 54 with two gaps of 8 and 20 of padding make
        // 202 of 216. On the tablet, with the troops moved out, 42 + 36 + 4 + 12 make 94 of 95.
        setSize(profile, m.profileWidth, tablet ? 95.0f : 216.0f);
        if (auto* group = profile->get<VerticalLayoutGroup>()) {
            group->setSpacing(tablet ? 4.0f : 8.0f);
            group->setPadding(tablet ? Padding(8, 8, 6, 6) : Padding(12, 12, 10, 10));
        }
        const float i = m.innerWidth;
        GameObject* header = profile->find("HeaderRow");
        setSize(header, i, tablet ? 42.0f : 64.0f);
        if (header) {
            auto* avatar = rectOf(header->find("AvatarFrame"));
            auto* badge = rectOf(header->find("LevelBadge"));
            const float avatarWidth = avatar ? avatar->width() : (tablet ? 42.0f : 58.0f);
            const float badgeWidth = badge ? badge->width() : (tablet ? 60.0f : 70.0f);
            if (GameObject* nameObject = header->find("PlayerName"))
                if (auto* name = nameObject->get<engine::ui::Label>()) {
                    // With an inner width of 306, an avatar of 58 and a badge of 70, the name gets
                    // 158.
                    fitLabel(*name, std::max(100.0f, i - avatarWidth - badgeWidth - 20), 14, tablet ? 18.0f : 22.0f);
                    // Must follow fitLabel, which sets Overflow: a name too long even at size 14
                    // is cut with an ellipsis and does not run into the badge.
                    name->setOverflow(engine::ui::TextOverflow::Ellipsis);
                    name->setMargins(Padding(0, 4, 0, 0));
                }
        }
        GameObject* exp = profile->find("ExpRow");
        setSize(exp, i, tablet ? 36.0f : 48.0f);
        if (exp)
            if (GameObject* text = exp->find("ExpText"))
                if (auto* label = text->get<engine::ui::Label>()) label->setFontSize(tablet ? 14.0f : 17.0f);
    }

    if (troops) {
        if (!tablet) {
            // The group takes over the children's widths and shares the line among them, which is
            // why the rows below are given a width of 0. The height settings are handed back
            // unchanged.
            auto& group = onlyGroup<HorizontalLayoutGroup, VerticalLayoutGroup>(*troops);
            group.setSpacing(8);
            group.setPadding(Padding(4, 4, 0, 0));
            group.setChildControlSize(true, group.childControlHeight());
            group.setChildForceExpand(true, group.childForceExpandHeight());
            setSize(troops, m.profileWidth, 54);
        } else {
            auto& group = onlyGroup<VerticalLayoutGroup, HorizontalLayoutGroup>(*troops);
            group.setSpacing(4);
            group.setPadding(Padding(4, 4, 3, 3));
            setSize(troops, 120, 95);
        }
        for (const auto& row : troops->children()) {
            setSize(row.get(), tablet ? 112.0f : 0.0f, tablet ? 26.0f : 54.0f);
            if (auto* group = row->get<HorizontalLayoutGroup>()) {
                group->setSpacing(tablet ? 4.0f : 6.0f);
                group->setPadding(Padding(6, 6, 2, 2));
            }
            const float iconSide = tablet ? 20.0f : 24.0f;
            setSize(row->find("Icon"), iconSide, iconSide);
            if (GameObject* text = row->find("Text"))
                if (auto* label = text->get<engine::ui::Label>()) {
                    // The tablet's 76 is the row's 112 less 12 of padding, the icon's 20 and the
                    // spacing of 4.
                    label->rect().setSizeDelta(tablet ? glm::vec2(76, 26) : glm::vec2(60, 54));
                    label->setWrapping(false);
                    label->setOverflow(engine::ui::TextOverflow::Overflow);
                    label->setFontSize(tablet ? 15.0f : 16.0f);
                }
        }
    }

    if (GameObject* currencies = master->find("CurrenciesColumn")) {
        auto* group = currencies->get<VerticalLayoutGroup>();
        if (!tablet) {
            // Switched on again because the tablet branch turns it off.
            if (group) group->setEnabled(true);
            setSize(currencies, m.currenciesWidth, 216);
            for (const auto& row : currencies->children()) {
                setSize(row.get(), m.currenciesWidth, 64);
                if (auto* rowGroup = row->get<HorizontalLayoutGroup>()) {
                    rowGroup->setSpacing(12);
                    rowGroup->setPadding(Padding(16, 16, 6, 6));
                }
                ApplyCurrencyTextMetrics(rectOf(row.get()), m.currenciesWidth, 26, 18);
            }
        } else {
            // The rows are placed by hand side by side, and an active vertical group would stack
            // them again.
            if (group) group->setEnabled(false);
            setSize(currencies, m.currenciesWidth, 85);
            const float r = m.currencyRowWidth;
            int index = 0;
            for (const auto& row : currencies->children()) {
                // The row width is a third of the column, so rows after the third are left as they
                // are.
                if (index >= 3) break;
                if (auto* rect = rectOf(row.get())) {
                    rect->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
                    rect->setPivot({0.5f, 0.5f});
                    rect->setSizeDelta({r, 75});
                    // Counted from the column's centre: with r = 122 the three rows stand at -128,
                    // 0 and 128.
                    rect->setAnchoredPosition({(r + 6) * static_cast<float>(index - 1), 0});
                }
                if (auto* rowGroup = row->get<HorizontalLayoutGroup>()) {
                    rowGroup->setSpacing(6);
                    rowGroup->setPadding(Padding(8, 8, 4, 4));
                }
                ApplyCurrencyTextMetrics(rectOf(row.get()), r, 20, 15);
                ++index;
            }
        }
    }

    if (GameObject* actions = master->find("ActionsContainer")) {
        // On the tablet's strip the grid takes the master row's whole height.
        setSize(actions, m.actionsWidth, tablet ? 100.0f : 216.0f);
        if (auto* group = actions->get<HorizontalLayoutGroup>()) group->setSpacing(tablet ? 8.0f : 10.0f);
        else if (auto* column = actions->get<VerticalLayoutGroup>()) column->setSpacing(tablet ? 8.0f : 10.0f);
        for (const auto& button : actions->children()) {
            setSize(button.get(), m.actionButton, m.actionButton);
            // Back to the caption's own range: the floor for this screen is raised afresh, so a
            // resize from a smaller screen does not keep that screen's larger minimum.
            if (GameObject* caption = button->find("Caption"))
                if (auto* label = caption->get<engine::ui::Label>(); label && label->autoSize()) label->setAutoSize(16, 22);
        }
        // A grid keeps its buttons inside the bar: two rows of three in the tablet's strip; on
        // the phone three rows of two, as wide as a one-word caption at the least text size
        // needs ("Materiales" at 11 px takes 66 px, a 96-unit square gives 48).
        if (auto* grid = actions->get<engine::ui::GridLayoutGroup>()) {
            const float gap = tablet ? 6.0f : 10.0f;
            const float height = tablet ? 100.0f : 216.0f;
            const float columns = tablet ? 3.0f : 2.0f;
            // The phone's cells are floor(196 / 3) = 65 high and, with 312 for the actions, 151
            // wide. On the tablet the height allows (100 - 6) / 2 = 47, which is less than the 94
            // of actionButton.
            const float side = tablet ? std::min(m.actionButton, (height - gap) / 2.0f) : std::floor((height - 2 * gap) / 3.0f);
            grid->setSpacing({gap, gap});
            grid->setCellSize({std::floor((m.actionsWidth - (columns - 1) * gap) / columns), side});
        }
    }

    // Comes last, so the rebuild sees the new parents, groups and sizes together and the bar is
    // arranged before Apply returns.
    if (auto* rect = rectOf(master)) engine::ui::LayoutRebuilder::forceRebuildLayoutImmediate(*rect);
    return true;
}

}  // namespace Drevikon::UI
