#pragma once
// Making what the customers' orders ask for as a player makes it, for the rigs that play the
// game through its root: the kinds of a chain, the shipped generators that drop them, merges up
// the chain, taps on the generators, and a full board making room by a merge of another kind.
#include <algorithm>
#include <optional>
#include <vector>

#include "core/config/data/EvolutionData.h"
#include "core/config/elements/GeneratableElement.h"
#include "core/field/IGeneratorParameters.h"
#include "core/services/IConfigsService.h"
#include "core/services/IGameFieldService.h"
#include "orders/service/CustomerOrderService.h"
#include "tests/board/e2e/BoardPlayRig.h"

namespace testing_support {

class OrderPlay : public e2e_tests::BoardPlay {
protected:
    using Kind = Blendora::Core::Configs::Elements::ElementConfigPtr;
    using Chain = Blendora::Core::Configs::Data::EvolutionData;
    using GridPoint = Blendora::Core::FieldElements::GridPoint;

    static Blendora::Core::Configs::Data::EvolutionDataPtr chainOf(const Kind& kind) {
        return e2e_tests::DiContainer::Get<Blendora::Core::Services::IConfigsService>()->GetEvolutionByElement(kind.get());
    }
    // The kind's place in its chain; -1 when it is not in it.
    static int tierIn(const Chain& chain, const Kind& kind) {
        for (size_t i = 0; i < chain.Chain.size(); ++i)
            if (chain.Chain[i] && chain.Chain[i]->Id() == kind->Id()) return static_cast<int>(i);
        return -1;
    }
    // The items of the kind that a player can move, in a fixed order.
    std::vector<GridPoint> loose(const Kind& kind) const {
        std::vector<GridPoint> points;
        for (const auto& [point, element] : board->FieldElements)
            if (kindOf(element) == kind->Id() && !element->InfoParameters()->IsBlocked() && !element->GeneratorParameters())
                points.push_back(point);
        std::sort(points.begin(), points.end(), [](GridPoint a, GridPoint b) { return a.ToString() < b.ToString(); });
        return points;
    }
    // An open generator on the board that drops some kind of the chain at or below the tier;
    // charged when `charged`.
    std::optional<GridPoint> generatorOf(const Chain& chain, int upTo, bool charged) const {
        for (const auto& [point, element] : board->FieldElements) {
            const auto& generator = element->GeneratorParameters();
            if (!generator || element->GeneratorOpenParameters() || element->InfoParameters()->IsBlocked()) continue;
            if (charged && generator->AvailableToDrop() <= 0) continue;
            for (const auto& item : element->ConfigParameters()->ElementConfig()->GeneratorSettings.GenerateItems)
                if (const auto dropped = item.Element()) {
                    const int tier = tierIn(chain, dropped);
                    if (tier >= 0 && tier <= upTo) return point;
                }
        }
        return std::nullopt;
    }
    // Whether the board's generators can make everything the order asks for.
    bool makeable(const Drevikon::Orders::CustomerOrderPtr& order) const {
        for (const auto& need : order->Requirements) {
            const auto chain = chainOf(need.RequiredElement);
            if (!chain || !generatorOf(*chain, tierIn(*chain, need.RequiredElement), false)) return false;
        }
        return true;
    }
    // Energy and charges come back with time; a player who has none waits.
    void waitForEnergy() {
        for (int wait = 0; user->Energy().Value() <= 0 && wait < 200; ++wait) step(1, 60.0);
    }
    // Merges up the chain and taps its generators until the board holds `want` of the kind.
    bool makeByPlay(const Kind& kind, int want) {
        const auto chain = chainOf(kind);
        const int target = chain ? tierIn(*chain, kind) : -1;
        if (target < 0) return false;
        for (int move = 0; move < 300; ++move) {
            if (static_cast<int>(loose(kind).size()) >= want) return true;
            bool merged = false;
            for (int tier = target - 1; tier >= 0 && !merged; --tier) {
                const auto pair = loose(chain->Chain[static_cast<size_t>(tier)]);
                if (pair.size() < 2) continue;
                drag(pair[0], pair[1]);
                settle();
                ++merges;
                merged = true;
            }
            if (merged) continue;
            if (!e2e_tests::DiContainer::Get<Blendora::Core::Services::IGameFieldService>()->GetFreeCell() && !makeRoom(kind))
                return false;
            waitForEnergy();
            auto generator = generatorOf(*chain, target, true);
            for (int wait = 0; !generator && wait < 600; ++wait) {
                step(1, 5.0);  // a recharge, five seconds a frame
                generator = generatorOf(*chain, target, true);
            }
            if (!generator) return false;
            tap(*generator);
            settle();
        }
        return static_cast<int>(loose(kind).size()) >= want;
    }
    // A full board: two equal loose items of another kind merged into one.
    bool makeRoom(const Kind& keep) {
        for (const auto& [point, element] : board->FieldElements) {
            if (element->GeneratorParameters() || element->InfoParameters()->IsBlocked()) continue;
            const auto& kind = element->ConfigParameters()->ElementConfig();
            if (!kind || kind->Id() == keep->Id()) continue;
            const auto chain = chainOf(kind);
            if (!chain || tierIn(*chain, kind) + 1 >= static_cast<int>(chain->Chain.size())) continue;
            const auto twins = loose(kind);
            if (twins.size() < 2) continue;
            drag(twins[0], twins[1]);
            settle();
            return true;
        }
        return false;
    }

    int merges = 0;  // made by makeByPlay
};

}  // namespace testing_support
