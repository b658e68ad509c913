/*
 * Turns shop calls into backend RPCs, reads the replies through the scanner and folds them into
 * one cached catalogue. A load replaces the catalogue object, while a purchase or reroll edits it
 * in place, so holders of the shared pointer see the patch. Each call builds its parameters,
 * awaits the reply, parses it, patches the cache and then raises events, so listeners find the
 * cache already up to date. A std::exception on that path is logged and becomes a null catalogue
 * or a result with error_message.
 */
#include "shop/core/ShopService.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/log/Log.h"
#include "shop/core/ShopReplyScanner.h"

namespace Drevikon::Shop::Core {

ShopService::ShopService(std::shared_ptr<IShopBackendProvider> backendProvider,
                         std::shared_ptr<IShopRewardReceiver> rewardReceiver)
    : _backendProvider(std::move(backendProvider)), _rewardReceiver(std::move(rewardReceiver)) {
    // Checks the member because the parameter has been moved from and is null by now. A null
    // reward receiver is accepted and only skips the reward step.
    if (!_backendProvider) throw std::invalid_argument("backendProvider");
}

ShopCatalogResponse ShopService::ParseCatalogResponse(std::string_view json) {
    return ShopReplyScanner::ParseCatalogResponse(json);
}
ShopPurchaseResultDTO ShopService::ParsePurchaseResult(std::string_view json) {
    return ShopReplyScanner::ParsePurchaseResult(json);
}
ShopRerollResultDTO ShopService::ParseRerollResult(std::string_view json) {
    return ShopReplyScanner::ParseRerollResult(json);
}

engine::Task<CatalogPtr> ShopService::LoadCatalogAsync(std::int32_t gameId, bool forceRefresh) {
    // While a load is running even an unforced call goes to the backend, cached catalogue or not.
    if (_currentCatalog && !forceRefresh && !_isLoading) co_return _currentCatalog;
    _isLoading = true;
    CatalogPtr result;
    try {
        ShopRpcParameters parameters;
        parameters.emplace_back("p_game_id", std::int64_t{gameId});
        const std::string reply = co_await _backendProvider->CallRpcAsync("get_shop_catalog", std::move(parameters));
        // An empty reply gives the caller null, yet the last catalogue stays cached and no event
        // is raised.
        if (reply.empty()) {
            engine::Log::error("[ShopService] Respuesta vacia de get_shop_catalog");
        } else {
            _currentCatalog = std::make_shared<ShopCatalogResponse>(ParseCatalogResponse(reply));
            result = _currentCatalog;
            _onCatalogUpdated.invoke(_currentCatalog);
        }
    } catch (const std::exception& e) {
        engine::Log::error(std::string("[ShopService] Error al cargar catalogo de tienda: ") + e.what());
        result = nullptr;
    }
    // Reached after success, an empty reply and a caught exception alike. A co_return placed above
    // it would leave the flag set and keep the cache from answering again.
    _isLoading = false;
    co_return result;
}

// The new wallet is taken for any category, but only a Rotating listing becomes sold out and joins
// the purchased ids; other listings stay on sale.
void ShopService::ApplyPurchase(const ShopPurchaseResultDTO& result, const std::string& listingId) {
    if (!_currentCatalog) return;
    // A reply without new_wallet keeps the old balances instead of clearing them.
    if (result.new_wallet) _currentCatalog->wallet = result.new_wallet;
    auto& listings = _currentCatalog->listings;
    const auto it = std::find_if(listings.begin(), listings.end(), [&](const ShopListingDTO& l) { return l.id == listingId; });
    if (it == listings.end() || it->CategoryType() != ShopCategory::Rotating) return;
    it->is_sold_out = true;
    if (auto& state = _currentCatalog->rotating_state) {
        auto& bought = state->purchased_listing_ids;
        if (std::find(bought.begin(), bought.end(), listingId) == bought.end()) bought.push_back(listingId);
    }
}

// The strings are taken by value so the coroutine owns them across its awaits; references could
// outlive the caller's strings.
engine::Task<ShopPurchaseResultDTO> ShopService::PurchaseListingAsync(std::string listingId, std::string currency,
                                                                      std::int32_t gameId) {
    // Answered without an RPC and without OnPurchaseFailed, so the caller learns of it from
    // error_message alone.
    if (listingId.empty()) {
        ShopPurchaseResultDTO invalid;
        invalid.error_message = InvalidListingError;
        co_return invalid;
    }
    std::string failure;
    ShopPurchaseResultDTO result;
    try {
        ShopRpcParameters parameters;
        parameters.emplace_back("p_listing_id", listingId);
        parameters.emplace_back("p_currency", ShopReplyScanner::LowerInvariant(currency));
        parameters.emplace_back("p_game_id", std::int64_t{gameId});
        const std::string reply = co_await _backendProvider->CallRpcAsync("execute_shop_purchase", std::move(parameters));
        result = ParsePurchaseResult(reply);
        if (result.success) {
            ApplyPurchase(result, listingId);
            // Other reward types, such as "currency" or "shared_item", are not passed to the
            // receiver. The await holds back both events until the reward has been handled.
            if (_rewardReceiver && result.reward_type == "game_asset")
                co_await _rewardReceiver->HandleGameRewardAsync(result.reward_type, result.reward_payload_raw);
            _onPurchaseCompleted.invoke(result);
            _onCatalogUpdated.invoke(_currentCatalog);
            co_return result;
        }
    } catch (const std::exception& e) {
        failure = e.what();
        engine::Log::error("[ShopService] Excepcion al comprar " + listingId + ": " + failure);
        // A fresh result, so no field read from the reply before the throw reaches the caller.
        ShopPurchaseResultDTO failed;
        failed.error_message = failure;
        result = std::move(failed);
        _onPurchaseFailed.invoke(failure);
        co_return result;
    }
    // Reached when the reply was read but reports no success. The fallback text goes to the event
    // only; the returned error_message stays empty.
    _onPurchaseFailed.invoke(result.error_message.empty() ? std::string(UnknownPurchaseError) : result.error_message);
    co_return result;
}

// The reply's lists and counters replace the cached ones whole. Only gold changes in the wallet,
// and without a cached wallet the new balance is not kept.
void ShopService::ApplyReroll(const ShopRerollResultDTO& result) {
    if (!_currentCatalog) return;
    if (_currentCatalog->wallet) _currentCatalog->wallet->gold_balance = result.new_gold_balance;
    if (auto& state = _currentCatalog->rotating_state) {
        state->rotating_listing_ids = result.rotating_listing_ids;
        state->purchased_listing_ids = result.purchased_listing_ids;
        state->reroll_count_today = result.reroll_count_today;
        state->next_reroll_cost_gold = result.next_reroll_cost_gold;
    }
    const auto& bought = result.purchased_listing_ids;
    // The flag is set both ways: with an empty purchased list, a rotating listing sold out before
    // the reroll is on sale again.
    for (ShopListingDTO& listing : _currentCatalog->listings)
        if (listing.CategoryType() == ShopCategory::Rotating)
            listing.is_sold_out = std::find(bought.begin(), bought.end(), listing.id) != bought.end();
}

engine::Task<ShopRerollResultDTO> ShopService::RerollRotatingShopAsync(std::int32_t gameId) {
    try {
        ShopRpcParameters parameters;
        parameters.emplace_back("p_game_id", std::int64_t{gameId});
        const std::string reply = co_await _backendProvider->CallRpcAsync("reroll_rotating_shop", std::move(parameters));
        ShopRerollResultDTO result = ParseRerollResult(reply);
        // A refused reroll leaves the catalogue alone and raises no event; the caller reads the
        // reason from the result.
        if (!result.success) co_return result;
        ApplyReroll(result);
        _onRerollCompleted.invoke(result);
        _onCatalogUpdated.invoke(_currentCatalog);
        co_return result;
    } catch (const std::exception& e) {
        engine::Log::error(std::string("[ShopService] Excepcion en reroll: ") + e.what());
        ShopRerollResultDTO failed;
        failed.error_message = e.what();
        co_return failed;
    }
}

// Gives copies, so later patches to the catalogue do not show in a list already handed out.
std::vector<ShopListingDTO> ShopService::GetListingsForCategory(ShopCategory category) const {
    std::vector<ShopListingDTO> out;
    if (!_currentCatalog) return out;
    const auto& listings = _currentCatalog->listings;
    if (category == ShopCategory::Rotating) {
        if (!_currentCatalog->rotating_state) return out;
        // Follows the order of the rotation, not of the catalogue, and skips an id that has no
        // listing. A rotating listing outside the rotation is left out.
        for (const std::string& id : _currentCatalog->rotating_state->rotating_listing_ids) {
            const auto it = std::find_if(listings.begin(), listings.end(), [&](const ShopListingDTO& l) { return l.id == id; });
            if (it != listings.end()) out.push_back(*it);
        }
        return out;
    }
    for (const ShopListingDTO& listing : listings)
        if (listing.CategoryType() == category) out.push_back(listing);
    return out;
}

}  // namespace Drevikon::Shop::Core
