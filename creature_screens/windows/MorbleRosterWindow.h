#pragma once
// The screen of the Vozerud tab: a paged list of the player's Vozerud, twelve cards a page,
// with a search field, a class filter, a sort order, a favourites-only switch, live labour
// badges and the page's figures drawn by the roster 3D view. A card opens its Morble in the
// inspector. The tab bar shows and hides the window's object; the window does its work when
// it becomes active and inactive: while shown the roster flag of the tab bar keeps the 3D
// world from drawing and the roster camera runs. It owns no stored data (favourites go
// through the inventory service).
//
// A page change fades the window out and in; the fade is a task of the window's own, stopped
// when the window hides or goes, so it never touches a window that is not shown.
#include <array>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/Tasks.h"
#include "roster/model/MorbleModel.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class Dropdown;
class Label;
class TextInput;
}  // namespace engine::ui

namespace Drevikon::Vozerud::UI {

class MorbleRosterCardUI;
class MorblePaperDollInspectorWindow;

class MorbleRosterWindow final : public engine::Component {
public:
    static constexpr int PageSize = 12;
    static constexpr float FadeSeconds = 0.35f;
    static constexpr float HoldSeconds = 0.15f;
    static constexpr float FadedAlpha = 0.05f;

    static MorbleRosterWindow* Instance();
    // Builds the window's parts into the panel (the panel keeps its own rectangle) and adds
    // the window to it.
    static MorbleRosterWindow& BuildInto(engine::GameObject& panel);

    MorblePaperDollInspectorWindow* InspectorWindow() const;
    void SetInspectorWindow(MorblePaperDollInspectorWindow* inspector);
    void OpenMorble(const Model::MorbleModelPtr& morble);
    void OpenMorbleById(const std::string& id);
    void CloseRoster();
    void RefreshCurrentView();
    void HandleMorbleUpdated(const Model::MorbleModelPtr& morble);
    void RefreshCardsLaborStatus();

    // Controls, as a player uses them.
    void OnSearchChanged(const std::string& text);
    void OnClassFilterChanged(int index);
    void OnSortChanged(int index);
    void OnToggleFavoriteFilter();
    void OnPrevPageClicked();
    void OnNextPageClicked();

    int32_t CurrentPage() const { return _currentPage; }
    int32_t TotalPages() const { return _totalPages; }
    bool IsPaginating() const { return _isPaginating; }
    bool OnlyFavorites() const { return _onlyFavorites; }
    const std::vector<Model::MorbleModelPtr>& FilteredVozerud() const { return _filteredVozerud; }
    MorbleRosterCardUI* Card(int index) const;
    engine::ui::Label* PageIndicator() const { return pageIndicatorText.lock(); }

    // Scene parts (set by BuildInto):
    engine::Handle<engine::ui::CanvasGroup> rosterCanvasGroup;
    engine::Handle<engine::ui::Button> closeRosterButton, prevPageButton, nextPageButton, favoriteFilterToggleButton;
    engine::Handle<engine::ui::Label> pageIndicatorText;
    engine::Handle<engine::ui::TextInput> searchInputField;
    engine::Handle<engine::ui::Dropdown> classFilterDropdown, sortDropdown;
    std::array<engine::Handle<MorbleRosterCardUI>, PageSize> cards;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onDestroy() override;

private:
    void BindControls();
    void PopulateDropdowns();
    void SuspendBackgroundRendering();
    void RestoreBackgroundRendering();
    void RefreshFilteredList();
    void UpdatePageDisplayImmediate();
    void UpdateCardPortraits();
    void ChangePageAnimated(int32_t targetPage);
    engine::Task<> PageAnimation(int32_t targetPage);
    void StopPageAnimation();
    void Subscribe();
    void Unsubscribe();

    engine::Handle<MorblePaperDollInspectorWindow> inspectorWindow;
    // Not saved:
    int32_t _currentPage = 0;
    int32_t _totalPages = 1;
    bool _onlyFavorites = false;
    std::string _currentSearchQuery;
    std::string _currentClassFilter = "All";
    std::string _currentSortBy = "Favorites";
    bool _isPaginating = false;
    std::vector<Model::MorbleModelPtr> _filteredVozerud;
    float _laborStatusUpdateTimer = 0;
    engine::TaskHandle _pageTask;
    uint64_t _favoritesToken = 0, _morbleToken = 0, _shiftsToken = 0;
    engine::Handle<engine::Component> _subscribedRoster, _subscribedLabour;
};

}  // namespace Drevikon::Vozerud::UI
