/*
 * Writes a text snapshot of the screen to a file whenever the snapshot differs from the last one
 * written. ExtendScene adds the component to a scene if the environment switch is set; update then
 * calls Describe at intervals, which lets one helper after another append its lines to a shared
 * stream. Each helper takes live objects from the container, a singleton or the scene and leaves
 * out what is absent or inactive, so a missing line is normal.
 */
#include "shell/probe/ScreenLayoutReport.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "board/field/FieldLogicModel.h"
#include "board/services/user/UserServiceModel.h"
#include "board/view/FieldCellComponent.h"
#include "core/config/elements/ElementConfig.h"
#include "core/di/DiContainer.h"
#include "core/field/IConfigParameters.h"
#include "core/field/IGeneratorOpenParameters.h"
#include "core/field/IGeneratorParameters.h"
#include "core/field/IInfoParameters.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/widgets/Button.h"
#include "orders/cards/CustomerOrderCardUI.h"
#include "shell/navigation/NavigationTabManager.h"

namespace Drevikon::UI {

namespace {

using Blendora::SimpleDI::DiContainer;

// Exactly "1" counts; an unset variable gives a null pointer, which must be tested before the
// string_view is built.
bool asked() {
    const char* value = std::getenv(ScreenLayoutReport::EnvironmentSwitch);
    return value && std::string_view(value) == "1";
}

// Whether a press at the centre of the rectangle reaches the object (or one of its children)
// rather than whatever covers it.
bool reachable(const engine::GameObject& target, const engine::RectF& r) {
    // The centre is probed in the same screen coordinates as the rectangle: x 100, y 40, width 60,
    // height 20 is probed at 130, 50.
    const auto hit = engine::ui::UISystem::raycast({r.x + r.width / 2, r.y + r.height / 2});
    // The ray may hit a label or image inside the target, so the search climbs from the hit object
    // through its parents. A hit on an unrelated object, or none at all, ends at null and gives
    // false.
    for (const engine::GameObject* o = hit ? hit->object() : nullptr; o; o = o->parent())
        if (o == &target) return true;
    return false;
}

void writeRect(std::ostringstream& out, const engine::RectF& r) {
    // Each of the four values is rounded on its own, so x plus width can differ by a pixel from
    // the rounded right edge.
    out << ' ' << std::lround(r.x) << ' ' << std::lround(r.y) << ' ' << std::lround(r.width) << ' '
        << std::lround(r.height);
}

// An id that is missing or contains a blank becomes "?", since a blank inside it would shift the
// fields a reader splits the line into.
std::string kindOf(const Blendora::Core::FieldElements::FieldElementPtr& element) {
    const auto& config = element ? element->ConfigParameters() : nullptr;
    const std::string id = config && config->ElementConfig() ? config->ElementConfig()->Id() : std::string();
    return id.empty() || id.find(' ') != std::string::npos ? std::string("?") : id;
}

void describeCells(std::ostringstream& out) {
    auto* board = DiContainer::TryGet<Blendora::Game::Field::FieldLogicModel>();
    if (!board) return;
    out << "elements " << board->FieldElements.size() << '\n';
    for (const auto& [point, handle] : board->CellComponents) {
        auto* cell = dynamic_cast<Blendora::Game::Field::FieldCellComponent*>(handle.lock());
        // Cells whose component is gone, inactive or without a rectangle are skipped, so the
        // number of cell lines can be smaller than the board's.
        if (!cell || !cell->gameObject().activeInHierarchy() || !cell->RectTransform()) continue;
        const engine::RectF r = cell->RectTransform()->screenRect();
        out << "cell " << point.X() << ' ' << point.Y();
        writeRect(out, r);
        out << (cell->IsLockedCell() ? " locked" : " open");
        // Letters are appended in the fixed order h, g, d, b, m: a reachable generator with a drop
        // ready and nothing else gives "hgd".
        std::string flags = reachable(cell->gameObject(), r) ? "h" : "";
        const auto it = board->FieldElements.find(point);
        // An empty cell is a missing entry or a null element; both print "-" as the kind, and
        // reachability is still reported.
        if (it == board->FieldElements.end() || !it->second) {
            out << " -";
        } else {
            const auto& element = it->second;
            out << ' ' << kindOf(element);
            if (const auto& generator = element->GeneratorParameters()) {
                flags += 'g';
                // A drop counts as ready when the element has no open parameters and its generator
                // has at least one item available.
                if (!element->GeneratorOpenParameters() && generator->AvailableToDrop() > 0) flags += 'd';
            }
            if (element->InfoParameters() && element->InfoParameters()->IsBlocked()) flags += 'b';
            // Still flying in from its generator or into a merge: a press can't take it yet.
            if (const auto& presenter = cell->FieldElementPresenter(); presenter && presenter->IsBusy()) flags += 'm';
        }
        // The dash stands in for an empty flag list so that each cell line keeps the same number
        // of fields.
        out << ' ' << (flags.empty() ? "-" : flags) << '\n';
    }
}

void describeTabs(std::ostringstream& out) {
    auto* tabs = NavigationTabManager::Instance();
    if (!tabs) return;
    const std::pair<NavigationTabType, engine::Handle<engine::ui::Button>*> buttons[] = {
        {NavigationTabType::Board, &tabs->tabBoardButton},     {NavigationTabType::Mall3D, &tabs->tabMallButton},
        {NavigationTabType::Vozerud, &tabs->tabVozerudButton}, {NavigationTabType::Orders, &tabs->tabOrdersButton},
        {NavigationTabType::Shop, &tabs->tabShopButton}};
    for (const auto& [tab, button] : buttons) {
        auto* live = button->lock();
        auto* rect = live ? live->gameObject().get<engine::ui::RectTransform>() : nullptr;
        if (!rect || !live->gameObject().activeInHierarchy()) continue;
        const engine::RectF r = rect->screenRect();
        out << "tabbutton " << NavigationTabTypeName(tab);
        writeRect(out, r);
        out << (reachable(live->gameObject(), r) ? " h" : " -") << '\n';
    }
}

void describeOrders(std::ostringstream& out) {
    int slot = 0;
    // The slot number goes up for written cards alone, so the numbers run from 0 without gaps, and
    // a card's slot can change when one before it is skipped.
    for (auto* card : engine::SceneManager::findObjectsOfType<Orders::UI::CustomerOrderCardUI>()) {
        auto* button = card->DeliverButton();
        auto* rect = button ? button->gameObject().get<engine::ui::RectTransform>() : nullptr;
        const auto& order = card->Order();
        if (!rect || !order || !button->gameObject().activeInHierarchy()) continue;
        const engine::RectF r = rect->screenRect();
        out << "deliver " << slot++;
        writeRect(out, r);
        // Same rule as for element kinds: the id must stay one field, because the gold amount
        // follows it.
        const std::string id = order->OrderId.empty() || order->OrderId.find(' ') != std::string::npos ? "?" : order->OrderId;
        out << (card->IsReady() ? " ready" : " waiting") << (reachable(button->gameObject(), r) ? " h " : " - ") << id
            << ' ' << order->RewardGold << '\n';
    }
}

}  // namespace

bool ScreenLayoutReport::ExtendScene(const std::string& sceneName) {
    if (!asked()) return false;
    return engine::SceneManager::extendScene(sceneName, [](engine::Scene& scene) {
        engine::GameObject::createIn(scene, "ScreenLayoutReport").add<ScreenLayoutReport>();
    });
}

std::string ScreenLayoutReport::Describe() {
    // Rectangles and raycasts below depend on the layout, so it is brought up to date before
    // anything is read.
    engine::ui::UISystem::ensureLayout();
    std::ostringstream out;
    const glm::vec2 size = engine::ui::UISystem::screenSize();
    out << "screen " << std::lround(size.x) << ' ' << std::lround(size.y) << '\n';
    if (auto* tabs = NavigationTabManager::Instance()) out << "tab " << NavigationTabTypeName(tabs->CurrentTab()) << '\n';
    if (auto* user = DiContainer::TryGet<Blendora::Game::Services::UserServiceModel>())
        out << "gold " << user->SoftCurrency().Value() << "\nenergy " << user->Energy().Value() << '\n';
    describeCells(out);
    describeTabs(out);
    describeOrders(out);
    return out.str();
}

void ScreenLayoutReport::update() {
    const double now = engine::Time::realTime();
    // The initial _lastCheck lies far in the past, so the first update passes this test at once.
    if (now - _lastCheck < SecondsBetweenChecks) return;
    _lastCheck = now;
    std::string described = Describe();
    // Compared without the seq line, which would otherwise make each snapshot look new.
    if (described == _lastWritten) return;
    const std::string text = "seq " + std::to_string(++_seq) + '\n' + described;
    // The text is remembered after a successful write alone. A failed write is therefore tried
    // again at the next check, with a higher seq, so a reader may see numbers skipped.
    if (engine::io::writeFileAtomic(engine::io::dataDirectory() / FileName, text, engine::io::FolderSync::Later))
        _lastWritten = std::move(described);
}

}  // namespace Drevikon::UI
