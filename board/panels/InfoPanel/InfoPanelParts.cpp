/*
 * Looks up a currency's icon and hands it to the icon helper, as an empty optional when there is
 * no configs service; a dead container handle makes the call do nothing.
 */
#include "board/panels/InfoPanel/InfoPanelParts.h"

#include "board/windows/CurrencyIcon.h"
#include "core/services/IConfigsService.h"

namespace Blendora::Game::UI::InfoPanel {

void ShowCurrencyIcon(const engine::Handle<engine::GameObject>& container, Core::Services::IConfigsService* configs,
                      Core::Configs::Types::CurrencyType currency) {
    if (auto* object = container.lock())
        Windows::CurrencyIcon::Show(*object, configs ? configs->GetCurrencyIcon(currency) : std::nullopt);
}

}  // namespace Blendora::Game::UI::InfoPanel
