/*
 * Runs the paged roster: a search and filter bar, a grid of cards, page buttons and the 3D view
 * that supplies the portraits. Filter changes and service events go through RefreshFilteredList,
 * which rebuilds the list and limits the page number, then UpdatePageDisplayImmediate, which binds
 * the cards and hands the same page to the view. onEnable subscribes and sets up the cameras, and
 * onDisable undoes both. Page buttons go through a fade task that shares _currentPage and
 * _isPaginating with the rest, so hiding the window has to stop it.
 */
#include "creature_screens/windows/MorbleRosterWindow.h"

#include <algorithm>

#include "creature_screens/host/CreatureScreensHost.h"
#include "creature_screens/views/MorblePaperDoll3DController.h"
#include "creature_screens/views/MorbleRoster3DController.h"
#include "creature_screens/windows/MorblePaperDollInspectorWindow.h"
#include "creature_screens/windows/MorbleQuickInfoTooltipUI.h"
#include "creature_screens/windows/MorbleRosterCardUI.h"
#include "creature_screens/windows/MorbleScreenTexts.h"
#include "creature_screens/windows/ScreenParts.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Awaiters.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Dropdown.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"
#include "engine/ui/widgets/TextInput.h"
#include "roster/labour/LaborShiftService.h"
#include "roster/services/MorbleInventoryService.h"

namespace Drevikon::Vozerud::UI {

using namespace engine::ui;
using Labor::LaborShiftService;
using Services::MorbleInventoryService;

namespace {
MorbleRosterWindow* g_instance = nullptr;

// These texts are more than captions: OnClassFilterChanged passes the chosen one to the inventory
// service as the filter, so rewording one changes the query.
const std::vector<std::string>& classOptions() {
    static const std::vector<std::string> options = {"All", "Beast", "Plant", "Bug", "Aquatic", "Bird", "Reptile", "Mech", "Dawn", "Dusk"};
    return options;
}
// As with the classes, the chosen text itself becomes the sort key given to the service.
const std::vector<std::string>& sortOptions() {
    static const std::vector<std::string> options = {"Favorites", "Level", "Class", "ID"};
    return options;
}

// Makes an empty dropdown; its options come later from PopulateDropdowns. minX and maxX are
// fractions of the bar's width.
Dropdown& makeDropdown(engine::GameObject& parent, const std::string& name, float minX, float maxX) {
    auto& box = ScreenParts::Box(parent, name, minX, 0.1f, maxX, 0.9f);
    auto& image = box.add<Image>(Color(0.16f, 0.2f, 0.3f, 1));
    auto& dropdown = box.add<Dropdown>();
    dropdown.setTargetGraphic(&image);
    auto& caption = ScreenParts::Text(box, "Label", "", 26, Color::white(), true, TextAnchor::MiddleCenter);
    caption.rect().inset(8, 8, 2, 2);
    dropdown.setCaptionText(&caption);
    dropdown.listStyle().fontSize = 28;
    dropdown.listStyle().itemHeight = 60;
    return dropdown;
}
}  // namespace

MorbleRosterWindow* MorbleRosterWindow::Instance() { return g_instance; }

MorbleRosterWindow& MorbleRosterWindow::BuildInto(engine::GameObject& panel) {
    // The panel's placeholder title and plate make way for the window.
    if (engine::GameObject* title = panel.find("Title")) title->destroyImmediate();
    if (auto* plate = panel.get<Image>()) plate->setColor(Color(0.06f, 0.08f, 0.12f, 0.96f));
    auto& group = panel.getOrAdd<CanvasGroup>();

    auto& top = ScreenParts::Box(panel, "TopBar", 0, 1, 1, 1);
    // Hung from the panel's top edge: 12 units down and 96 high, so it covers 12 to 108, and is 24
    // narrower than the panel.
    top.get<RectTransform>()->setPivot({0.5f, 1}).setSizeDelta({-24, 96}).setAnchoredPosition({0, -12});
    auto& searchBox = ScreenParts::Box(top, "SearchInputField", 0, 0.1f, 0.34f, 0.9f);
    searchBox.add<Image>(Color(0.16f, 0.2f, 0.3f, 1));
    auto& search = searchBox.add<TextInput>();
    auto& searchText = ScreenParts::Text(searchBox, "Text", "", 26, Color::white());
    searchText.rect().inset(14, 14, 2, 2);
    // Kept on one line, since the search box has room for a single row.
    searchText.setWrapping(false);
    auto& placeholder = ScreenParts::Text(searchBox, "Placeholder", "Search...", 26, Color(0.6f, 0.65f, 0.75f, 1));
    placeholder.rect().inset(14, 14, 2, 2);
    search.setTextComponent(&searchText);
    search.setPlaceholder(&placeholder);
    search.setCharacterLimit(40);
    auto& classes = makeDropdown(top, "ClassFilterDropdown", 0.355f, 0.56f);
    auto& sorting = makeDropdown(top, "SortDropdown", 0.575f, 0.77f);
    auto& favourites = ScreenParts::FlatButton(top, "FavoriteFilterToggle", Color(0.16f, 0.2f, 0.3f, 1), "\u2605", 34, 0.785f, 0.1f, 0.87f, 0.9f);
    auto& close = ScreenParts::FlatButton(top, "CloseRosterButton", Color(0.55f, 0.2f, 0.25f, 1), "X", 32, 0.885f, 0.1f, 1.0f, 0.9f);

    auto& bottom = ScreenParts::Box(panel, "BottomBar", 0, 0, 1, 0);
    // Stands on the bottom edge, 10 units up and 84 high, so it covers 10 to 94.
    bottom.get<RectTransform>()->setPivot({0.5f, 0}).setSizeDelta({-24, 84}).setAnchoredPosition({0, 10});
    auto& prev = ScreenParts::FlatButton(bottom, "PrevPageButton", Color(0.2f, 0.3f, 0.5f, 1), "<", 34, 0, 0.05f, 0.2f, 0.95f);
    auto& indicator = ScreenParts::Text(bottom, "PageIndicatorText", "", 28, Color::white(), true, TextAnchor::MiddleCenter, 0.22f, 0, 0.78f, 1);
    auto& next = ScreenParts::FlatButton(bottom, "NextPageButton", Color(0.2f, 0.3f, 0.5f, 1), ">", 34, 0.8f, 0.05f, 1, 0.95f);

    auto& grid = ScreenParts::Box(panel, "CardsGrid", 0, 0, 1, 1);
    // The insets follow from the bars: 104 at the bottom and 118 at the top each leave 10 units
    // beside a bar. Resize a bar and these have to change with it.
    grid.get<RectTransform>()->setOffsetMin({12, 104}).setOffsetMax({-12, -118});
    // Holds the cards until the window component exists and can take handles to them.
    std::array<MorbleRosterCardUI*, PageSize> made{};
    for (int i = 0; i < PageSize; ++i) {
        const int column = i % 3, row = i / 3;
        // Three columns and four rows, filled from the top left. Card 4 has column 1 and row 1, so
        // it spans 1/3 to 2/3 across and 0.5 to 0.75 up. Anchors count upwards, hence the 1 minus.
        auto& cell = ScreenParts::Box(grid, "Card_" + std::to_string(i), column / 3.0f, 1 - (row + 1) / 4.0f, (column + 1) / 3.0f,
                                      1 - row / 4.0f);
        // Six units on each side leave a gap of 12 between neighbouring cards.
        cell.get<RectTransform>()->setOffsetMin({6, 6}).setOffsetMax({-6, -6});
        made[static_cast<size_t>(i)] = &MorbleRosterCardUI::Build(cell);
        // Cells start hidden; Bind activates a card when it receives a Morble.
        cell.setActive(false);
    }

    auto& window = panel.add<MorbleRosterWindow>();
    window.rosterCanvasGroup = group.handleAs<CanvasGroup>();
    window.closeRosterButton = close.handleAs<Button>();
    window.prevPageButton = prev.handleAs<Button>();
    window.nextPageButton = next.handleAs<Button>();
    window.favoriteFilterToggleButton = favourites.handleAs<Button>();
    window.pageIndicatorText = indicator.handleAs<Label>();
    window.searchInputField = search.handleAs<TextInput>();
    window.classFilterDropdown = classes.handleAs<Dropdown>();
    window.sortDropdown = sorting.handleAs<Dropdown>();
    for (int i = 0; i < PageSize; ++i) window.cards[static_cast<size_t>(i)] = made[static_cast<size_t>(i)]->handleAs<MorbleRosterCardUI>();
    // This and the next call work through the handles assigned above and skip empty ones without a
    // word, so they have to come after the assignments.
    window.BindControls();
    window.PopulateDropdowns();
    // The same faint colour that OnToggleFavoriteFilter uses while the filter is off.
    if (auto* caption = ScreenParts::CaptionOf(&favourites.gameObject())) caption->setColor(Color(1, 1, 1, 0.4f));
    return window;
}

void MorbleRosterWindow::awake() { g_instance = this; }

// Repeats the cleanup of onDisable. If that has already run, the cleared flag and empty handles
// make the first two calls do nothing.
void MorbleRosterWindow::onDestroy() {
    StopPageAnimation();
    Unsubscribe();
    if (g_instance == this) g_instance = nullptr;
}

// An inspector set explicitly wins; if none was set or it has since been destroyed, the shared
// instance is used. The result can still be null.
MorblePaperDollInspectorWindow* MorbleRosterWindow::InspectorWindow() const {
    if (auto* inspector = inspectorWindow.lock()) return inspector;
    return MorblePaperDollInspectorWindow::Instance();
}

void MorbleRosterWindow::SetInspectorWindow(MorblePaperDollInspectorWindow* inspector) {
    inspectorWindow = inspector ? inspector->handleAs<MorblePaperDollInspectorWindow>() : engine::Handle<MorblePaperDollInspectorWindow>();
}

// Returns null both for an index outside the page and for a card that no longer exists, so callers
// need one check.
MorbleRosterCardUI* MorbleRosterWindow::Card(int index) const {
    return index >= 0 && index < PageSize ? cards[static_cast<size_t>(index)].lock() : nullptr;
}

// Meant to run once per window: the listeners are not removed anywhere here, so a second call
// would make each control act twice.
void MorbleRosterWindow::BindControls() {
    if (auto* b = closeRosterButton.lock()) b->onClick().addListener([this] { CloseRoster(); });
    if (auto* b = prevPageButton.lock()) b->onClick().addListener([this] { OnPrevPageClicked(); });
    if (auto* b = nextPageButton.lock()) b->onClick().addListener([this] { OnNextPageClicked(); });
    if (auto* b = favoriteFilterToggleButton.lock()) b->onClick().addListener([this] { OnToggleFavoriteFilter(); });
    if (auto* s = searchInputField.lock()) s->onValueChanged().addListener([this](const std::string& text) { OnSearchChanged(text); });
    if (auto* d = classFilterDropdown.lock()) d->onValueChanged().addListener([this](int index) { OnClassFilterChanged(index); });
    if (auto* d = sortDropdown.lock()) d->onValueChanged().addListener([this](int index) { OnSortChanged(index); });
}

void MorbleRosterWindow::PopulateDropdowns() {
    if (auto* d = classFilterDropdown.lock()) d->clearOptions().addOptions(classOptions());
    if (auto* d = sortDropdown.lock()) d->clearOptions().addOptions(sortOptions());
}

void MorbleRosterWindow::Subscribe() {
    // Dropping earlier subscriptions first keeps a repeated call from registering the same
    // handlers twice and losing the old tokens.
    Unsubscribe();
    if (auto* roster = MorbleInventoryService::Instance()) {
        // The handle records which service object the tokens belong to, so Unsubscribe removes
        // them from that one even if Instance has changed, and can tell when it is gone.
        _subscribedRoster = roster->handle();
        _favoritesToken = roster->OnFavoritesChanged.add([this] { RefreshCurrentView(); });
        _morbleToken = roster->OnMorbleUpdated.add([this](Model::MorbleModelPtr morble) { HandleMorbleUpdated(morble); });
    }
    if (auto* labour = LaborShiftService::Instance()) {
        _subscribedLabour = labour->handle();
        _shiftsToken = labour->OnShiftsStateChanged.add([this] { RefreshCardsLaborStatus(); });
    }
}

void MorbleRosterWindow::Unsubscribe() {
    // The stored handle is of a more general type, hence the cast; a null result means there is
    // nothing left to remove from.
    if (auto* roster = dynamic_cast<MorbleInventoryService*>(_subscribedRoster.lock())) {
        roster->OnFavoritesChanged.remove(_favoritesToken);
        roster->OnMorbleUpdated.remove(_morbleToken);
    }
    if (auto* labour = dynamic_cast<LaborShiftService*>(_subscribedLabour.lock())) labour->OnShiftsStateChanged.remove(_shiftsToken);
    _subscribedRoster = {};
    _subscribedLabour = {};
}

// Starts each showing on the first page, while search text, class, sorting and the favourites
// filter keep their last values.
void MorbleRosterWindow::onEnable() {
    if (auto* group = rosterCanvasGroup.lock()) group->setAlpha(1).setInteractable(true).setBlocksRaycasts(true);
    Subscribe();
    SuspendBackgroundRendering();
    _currentPage = 0;
    // An exception from the first fill is logged and goes no further, so the window stays enabled
    // and subscribed and a later refresh can fill it.
    try {
        RefreshFilteredList();
        UpdatePageDisplayImmediate();
    } catch (const std::exception& e) {
        engine::Log::warning(std::string("[MorbleRosterWindow] Error during initial display: ") + e.what());
    }
}

void MorbleRosterWindow::onDisable() {
    StopPageAnimation();
    Unsubscribe();
    RestoreBackgroundRendering();
    // If the window was hidden while its tab still counts as shown, the host is sent to the board,
    // so the tab is not left without its roster.
    if (CreatureScreensHost::VozerudTabShown()) CreatureScreensHost::SwitchToBoard();
}

// A shift's remaining time falls without any event, so the visible badges are refreshed about once
// per second as well as on service events.
void MorbleRosterWindow::update() {
    _laborStatusUpdateTimer += engine::Time::deltaTime();
    if (_laborStatusUpdateTimer >= 1.0f) {
        _laborStatusUpdateTimer = 0;
        RefreshCardsLaborStatus();
    }
}

// Chooses which 3D figure camera draws: the roster's, or the paper doll's when an inspector is
// showing a Morble.
void MorbleRosterWindow::SuspendBackgroundRendering() {
    CreatureScreensHost::SetRosterOpen(true);
    // An inspector left open when the tab was last hidden draws its figure again, over the roster.
    auto* inspector = InspectorWindow();
    const bool inspecting = inspector && inspector->IsShown() && inspector->CurrentMorble();
    if (auto* view = MorbleRoster3DController::Instance()) view->SetCameraEnabled(!inspecting);
    if (auto* doll = MorblePaperDoll3DController::Instance(); doll && inspecting) doll->SetCameraEnabled(true);
    UpdateCardPortraits();
}

void MorbleRosterWindow::RestoreBackgroundRendering() {
    CreatureScreensHost::SetRosterOpen(false);
    if (auto* view = MorbleRoster3DController::Instance()) {
        view->ClearVisuals();
        // Hidden, the picture is only memory; it is drawn again before the tab shows.
        view->ReleasePicture();
    }
    if (auto* doll = MorblePaperDoll3DController::Instance()) doll->SetCameraEnabled(false);
    // Asks for the sprites again after the release, so the cards do not hold on to the earlier
    // ones.
    UpdateCardPortraits();
}

// Sprites go by slot, not by Morble: card i gets the view's cell i, so this has to follow a change
// of page in the view.
void MorbleRosterWindow::UpdateCardPortraits() {
    auto* view = MorbleRoster3DController::Instance();
    for (int i = 0; i < PageSize; ++i) {
        auto* card = Card(i);
        auto* portrait = card ? card->portraitImage.lock() : nullptr;
        if (!portrait) continue;
        const auto sprite = view ? view->CardSprite(i) : std::nullopt;
        portrait->setSprite(sprite);
        // With no sprite the image turns fully transparent, so no blank rectangle appears in place
        // of the figure.
        portrait->setColor(sprite ? Color::white() : Color(0, 0, 0, 0));
    }
}

void MorbleRosterWindow::RefreshFilteredList() {
    auto* roster = MorbleInventoryService::Instance();
    _filteredVozerud = roster ? roster->GetFilteredAndSortedVozerud(_currentSearchQuery, _currentClassFilter, _currentSortBy, _onlyFavorites)
                              : std::vector<Model::MorbleModelPtr>{};
    _totalPages = MorbleScreenTexts::TotalPages(_filteredVozerud.size());
    // Keeps the page inside a list that has shrunk: on page index 4 with 3 pages left, it moves to
    // index 2.
    if (_currentPage >= _totalPages) _currentPage = _totalPages - 1;
    else if (_currentPage < 0) _currentPage = 0;
}

// Shows _currentPage at once, without a fade. It trusts the list and page count as they stand, so
// run RefreshFilteredList first if the data may have changed.
void MorbleRosterWindow::UpdatePageDisplayImmediate() {
    const bool any = !_filteredVozerud.empty();
    if (auto* t = pageIndicatorText.lock()) t->setText(MorbleScreenTexts::PageIndicator(_currentPage, _totalPages, _filteredVozerud.size()));
    if (auto* b = prevPageButton.lock()) b->setInteractable(any && _currentPage > 0);
    if (auto* b = nextPageButton.lock()) b->setInteractable(any && _currentPage < _totalPages - 1);
    auto* roster = MorbleInventoryService::Instance();
    std::vector<Model::MorbleModelPtr> page;
    for (int i = 0; i < PageSize; ++i) {
        // Slot 5 on page index 2 reads entry 2 * PageSize + 5.
        const size_t index = static_cast<size_t>(_currentPage) * PageSize + static_cast<size_t>(i);
        auto* card = Card(i);
        // The loop goes on past the end of the list so that cards left over from a fuller page are
        // unbound and hidden.
        if (index >= _filteredVozerud.size()) {
            if (card) card->Bind(nullptr, false, {}, {}, {});
            continue;
        }
        const auto& morble = _filteredVozerud[index];
        // Added even when the card is gone, so that position i in the 3D view stays matched to
        // slot i.
        page.push_back(morble);
        const bool favourite = roster && morble && roster->IsFavorite(morble->id);
        // The first callback uses this window; the other two look up their service or tooltip at
        // tap time and do nothing if it is missing.
        if (card)
            card->Bind(
                morble, favourite, [this](const Model::MorbleModelPtr& m) { OpenMorble(m); },
                [](const Model::MorbleModelPtr& m) {
                    if (auto* r = MorbleInventoryService::Instance(); r && m) r->ToggleFavorite(m->id);
                },
                [](const Model::MorbleModelPtr& m) {
                    if (auto* tooltip = MorbleQuickInfoTooltipUI::Instance(); tooltip && m) tooltip->ShowTooltip(m);
                });
    }
    // The view gets the new page before the portraits are read from it; the other way round, cards
    // would take sprites of the page before.
    if (auto* view = MorbleRoster3DController::Instance()) view->DisplayPage(page);
    UpdateCardPortraits();
}

// Keeps the current page where it still exists, unlike the filter handlers, which go back to the
// first page beforehand.
void MorbleRosterWindow::RefreshCurrentView() {
    RefreshFilteredList();
    UpdatePageDisplayImmediate();
}

// Which Morble changed does not matter: the update can alter its place in the sorting or whether
// it passes the filter, so the whole list is rebuilt.
void MorbleRosterWindow::HandleMorbleUpdated(const Model::MorbleModelPtr&) { RefreshCurrentView(); }

// The light refresh: it touches badges alone and skips hidden cards, leaving list, page and
// portraits as they are.
void MorbleRosterWindow::RefreshCardsLaborStatus() {
    for (int i = 0; i < PageSize; ++i)
        if (auto* card = Card(i); card && card->gameObject().activeSelf()) card->RefreshLaborStatus();
}

void MorbleRosterWindow::OpenMorble(const Model::MorbleModelPtr& morble) {
    if (!morble) return;
    if (auto* inspector = InspectorWindow()) inspector->Open(morble);
}

// An id for which the service returns null has no effect, because OpenMorble ignores null.
void MorbleRosterWindow::OpenMorbleById(const std::string& id) {
    auto* roster = MorbleInventoryService::Instance();
    if (!roster) return;
    OpenMorble(roster->GetMorble(id));
}

// With the tab shown, closing is left to the host's switch to the board; otherwise the window
// hides itself. Both cases play the click first.
void MorbleRosterWindow::CloseRoster() {
    CreatureScreensHost::PlayButtonClick();
    if (CreatureScreensHost::VozerudTabShown()) CreatureScreensHost::SwitchToBoard();
    else gameObject().setActive(false);
}

void MorbleRosterWindow::OnSearchChanged(const std::string& text) {
    _currentSearchQuery = text;
    // A page number from the old list means nothing in the new one, so each filter or sort change
    // starts again at the first page.
    _currentPage = 0;
    RefreshCurrentView();
}

void MorbleRosterWindow::OnClassFilterChanged(int index) {
    // An index outside the options keeps the previous class, though the page is still reset and
    // the list rebuilt.
    if (auto* d = classFilterDropdown.lock(); d && index >= 0 && index < static_cast<int>(d->options().size()))
        _currentClassFilter = d->options()[static_cast<size_t>(index)].text;
    _currentPage = 0;
    RefreshCurrentView();
}

void MorbleRosterWindow::OnSortChanged(int index) {
    if (auto* d = sortDropdown.lock(); d && index >= 0 && index < static_cast<int>(d->options().size()))
        _currentSortBy = d->options()[static_cast<size_t>(index)].text;
    _currentPage = 0;
    RefreshCurrentView();
}

void MorbleRosterWindow::OnToggleFavoriteFilter() {
    _onlyFavorites = !_onlyFavorites;
    if (auto* b = favoriteFilterToggleButton.lock())
        if (auto* caption = ScreenParts::CaptionOf(&b->gameObject()))
            caption->setColor(_onlyFavorites ? Color(1, 0.85f, 0.2f, 1) : Color(1, 1, 1, 0.4f));
    CreatureScreensHost::PlayButtonClick();
    _currentPage = 0;
    RefreshCurrentView();
}

void MorbleRosterWindow::OnPrevPageClicked() {
    // Taps during a fade are dropped, so two page tasks cannot overlap. The range is tested again
    // here and not left to the button's disabled look.
    if (_isPaginating || _currentPage <= 0) return;
    CreatureScreensHost::PlayButtonClick();
    ChangePageAnimated(_currentPage - 1);
}

void MorbleRosterWindow::OnNextPageClicked() {
    if (_isPaginating || _currentPage >= _totalPages - 1) return;
    CreatureScreensHost::PlayButtonClick();
    ChangePageAnimated(_currentPage + 1);
}

void MorbleRosterWindow::ChangePageAnimated(int32_t targetPage) {
    // Raised before the task starts, so the guard already holds during the task's first step.
    _isPaginating = true;
    _pageTask = engine::Tasks::run(PageAnimation(targetPage), handle());
}

// A cancelled task never reaches its closing lines, so the flag and full opacity are restored
// here. Stopped before the switch, the old page stays current; after it, the new one.
void MorbleRosterWindow::StopPageAnimation() {
    if (!_isPaginating) return;
    _pageTask.cancel();
    _isPaginating = false;
    if (auto* group = rosterCanvasGroup.lock()) group->setAlpha(1);
}

engine::Task<> MorbleRosterWindow::PageAnimation(int32_t targetPage) {
    // The task belongs to this window and is cancelled when it hides or goes: what it touches
    // is still there at every step.
    float elapsed = 0;
    // Fades by real time, so paused or slowed game time does not hold it up. If FadedAlpha were
    // 0.4, half of FadeSeconds would give 0.7. The clamp stops a long frame from overshooting.
    while (elapsed < FadeSeconds) {
        elapsed += engine::Time::unscaledDeltaTime();
        if (auto* group = rosterCanvasGroup.lock()) group->setAlpha(1 + (FadedAlpha - 1) * std::clamp(elapsed / FadeSeconds, 0.0f, 1.0f));
        co_await engine::nextFrame();
    }
    // The cards are swapped at the dimmest point, where the sudden change is least visible.
    _currentPage = targetPage;
    UpdatePageDisplayImmediate();
    co_await engine::delay(HoldSeconds, engine::TimeKind::Unscaled);
    elapsed = 0;
    while (elapsed < FadeSeconds) {
        elapsed += engine::Time::unscaledDeltaTime();
        if (auto* group = rosterCanvasGroup.lock())
            group->setAlpha(FadedAlpha + (1 - FadedAlpha) * std::clamp(elapsed / FadeSeconds, 0.0f, 1.0f));
        co_await engine::nextFrame();
    }
    // Ends on exactly full opacity. The flag is cleared after that, so page taps count again only
    // once the fade is over.
    if (auto* group = rosterCanvasGroup.lock()) group->setAlpha(1);
    _isPaginating = false;
}

}  // namespace Drevikon::Vozerud::UI
