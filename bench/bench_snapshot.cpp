// The whole-game snapshot of a full board (every cell open and filled, generators among the
// items), a 5,000-Vozerud roster (200 favourites, 100 fully equipped loadouts, 5 running
// shifts; the save and the gather also with 50,000 Vozerud), every mall building and a
// stocked storage and reward queue, on the shipped content:
// gather + compact JSON + seal + atomic write (budget 5 ms of CPU time, the disk flush is
// waited for but costs no CPU), each step alone, the floor (sealing the same bytes with
// libcrypto alone), reading the text back and applying it to the live board.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <unistd.h>

#include "BenchStats.h"
#include "RuleBoardBindings.h"
#include "account/state/SnapshotApplying.h"
#include "account/state/SnapshotGathering.h"
#include "account/state/SnapshotJson.h"
#include "board/factories/FieldElementFactory.h"
#include "board/factories/FieldElementVisualFactory.h"
#include "board/factories/FieldFactory.h"
#include "board/factories/IconFactory.h"
#include "board/factories/headless/HeadlessBoardTemplates.h"
#include "board/field/FieldLogic.h"
#include "board/messages/BoardMessages.h"
#include "board/saves/ElementsStockData.h"
#include "board/services/configs/ConfigProcessor.h"
#include "board/services/configs/ConfigsService.h"
#include "board/services/field/ElementService.h"
#include "board/services/field/GameFieldActionsService.h"
#include "board/services/field/GameFieldService.h"
#include "board/services/game/GameServiceModel.h"
#include "board/services/game/ResourcesLoaderService.h"
#include "board/services/inventory/InventoryServiceModel.h"
#include "board/services/saves/strategies/AesEncryptedJsonStrategy.h"
#include "board/services/user/CurrencyService.h"
#include "board/services/user/UserServiceModel.h"
#include "core/config/ConfigsLoader.h"
#include "core/di/DiContainer.h"
#include "core/messages/MessageBus.h"
#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/UIBuild.h"
#include "mall/buildings/MallBuildingService.h"
#include "mall/config/MallTycoonUnlocksConfig.h"
#include "roster/equipment/LoadoutJson.h"
#include "roster/labour/LaborShiftService.h"
#include "roster/model/MorbleCollectionSO.h"
#include "roster/services/MorbleInventoryService.h"
#include "tests/account/state/QueueStock.h"

namespace {

namespace fs = std::filesystem;
using namespace Blendora;
using Blendora::SimpleDI::DiContainer;
using Core::Configs::Elements::ElementConfigPtr;
using Core::Configs::Types::ElementType;
using Core::FieldElements::GridPoint;
using namespace Drevikon::Core::Saves;
using Game::Services::Saves::Strategies::AesEncryptedJsonStrategy;

// One game shared by all the benchmarks. The constructor's order matters: the container is bound
// first because fillBoard takes its model and factories from it, and the snapshot sources are
// resolved only when board, roster, labour and mall are in place.
struct Game_ {
    Game_() {
        engine::Prefs::deleteAll();
        bindBoard();
        fillBoard();
        fillRoster();
        fillMall();
        // A fixed time, equal to the start of the shifts in fillRoster. No time has passed on
        // them, so all five are still running in each snapshot.
        sources.nowUtcTicks = [] { return 639'030'432'000'000'000LL; };
        sources.sessionSeed = "0123456789abcdef0123456789abcdef";
        ResolveSnapshotSources(sources);
        // The board stays empty when fillBoard finds no level or no element kinds, which is how
        // main learns that the content is absent.
        ready = !DiContainer::Get<Game::Field::FieldLogicModel>()->FieldElements.empty();
        // A plain pointer; the table member keeps the config alive for as long as the sources use
        // it.
        sources.unlocksConfig = table.get();
        // mkdtemp writes the final name into this buffer, so it has to be a writable array and not
        // a literal.
        char pattern[] = "/tmp/pellucine-bench-snapshot-XXXXXX";
        folder = ::mkdtemp(pattern);
    }
    // The bench's own storage and stock are registered after the rule board has started and before
    // PostProcess, which closes the set-up.
    void bindBoard() {
        bench::startRuleBoard(clock, configs);
        DiContainer::RegisterInstance<Game::Services::InventoryServiceModel>(inventory);
        DiContainer::RegisterInstance<Core::Services::IElementsStockService>(stock);
        DiContainer::PostProcess();
    }

    // Every cell open and holding an element: every seventh a generator, the rest items.
    void fillBoard() {
        auto* model = DiContainer::Get<Game::Field::FieldLogicModel>();
        auto* factory = DiContainer::Get<Game::Factories::FieldElement::IFieldElementFactory>();
        // Kinds are split in two so that each cell can choose its sort by position.
        std::vector<ElementConfigPtr> items, generators;
        for (const auto& kind : configs->GetConfigs())
            (kind->Type == ElementType::Generator ? generators : items).push_back(kind);
        auto level = configs->LevelConfig();
        // Without content nothing is placed and the later steps are left out; ready then stays
        // false.
        if (!level || items.empty() || generators.empty()) return;
        model->FieldWidth = level->FieldWidth;
        model->FieldHeight = level->FieldHeight;
        // Counts cells across all rows. Cells 0, 7, 14 and so on take generators, the others
        // items, and n modulo the list's size goes through the kinds: with 5 generator kinds, cell
        // 7 takes the one at index 2.
        size_t n = 0;
        for (int row = 0; row < model->FieldHeight; ++row)
            for (int column = 0; column < model->FieldWidth; ++column, ++n) {
                const GridPoint point(row, column);
                model->UnlockedCells.Add(point);
                const auto& kinds = (n % 7 == 0 && !generators.empty()) ? generators : items;
                // A cell whose element the factory does not make is left out of the model, so no
                // null gets in.
                if (auto element = factory->CreateFieldElement(kinds[n % kinds.size()], point, n % 11 == 0))
                    model->FieldElements[point] = element;
            }
        // The tagged canvas and the filled model are there before the loaded message is fired, so
        // whoever listens to it can find both.
        engine::ui::createCanvas("MainCanvas").setTag(Game::Services::GameServiceModel::MainCanvasTag);
        DiContainer::Get<Core::Messages::IMessageBus>()->Fire<Game::Messages::LoadedGameMessage>();
        if (items.empty() || generators.empty()) return;
        // The size is set to 20 and exactly 20 items follow, so the storage is full.
        inventory->SetInventorySize(20);
        for (size_t i = 0; i < 20; ++i)
            inventory->InventoryElements().push_back(factory->CreateFieldElement(items[i % items.size()], GridPoint::Default, false));
        // Twelve generator ids wait in the queue, starting over when there are fewer kinds than
        // that.
        for (size_t i = 0; i < 12; ++i) stock->ids.push_back(generators[i % generators.size()]->Id());
        DiContainer::Get<Game::Services::UserServiceModel>()->Energy().SetValue(64);
    }

    // The roster's first `count` Vozerud (the favourites and loadouts are among the first 5,000).
    void rosterOf(int64_t count) {
        // Nothing to do before the service exists or when the size is already right, so benchmarks
        // may call this freely before their loops.
        if (!roster || count == rosterSize) return;
        const auto first = all.begin();
        // The new collection gets pointers to the same models, not copies of them. The smaller of
        // the two counts keeps the range inside the list.
        roster->SetMorbleCollection(std::make_shared<Drevikon::Vozerud::Model::MorbleCollectionSO>(
            std::vector<Drevikon::Vozerud::Model::MorbleModelPtr>(first, first + std::min<int64_t>(count, static_cast<int64_t>(all.size())))));
        rosterSize = count;
    }

    void fillRoster() {
        namespace V = Drevikon::Vozerud;
        // All 50,000 are made once, with ids 100000 to 149999, and rosterOf shows the first part
        // of them.
        for (int i = 0; i < 50000; ++i) {
            auto m = std::make_shared<V::Model::MorbleModel>();
            m->id = std::to_string(100000 + i);
            m->name = "Morble " + std::to_string(i);
            all.push_back(m);
        }
        auto& roster = engine::GameObject::create("[MorbleInventoryService]").add<V::Services::MorbleInventoryService>();
        // The local reference hides the member of the same name, and rosterOf reads the member, so
        // it must be set before the call below.
        this->roster = &roster;
        rosterOf(5000);
        // Every 13th Vozerud, the last being number 2587, so all the favourites are within the
        // first 5,000. Each index occurs once, so no toggle undoes another.
        for (int i = 0; i < 200; ++i) roster.ToggleFavorite(all[static_cast<size_t>(i * 13)]->id);
        for (int i = 0; i < 100; ++i) {
            // Every 7th Vozerud, up to number 693. All slots of a loadout get an item, which makes
            // these the largest entries to write.
            auto loadout = roster.GetLoadout(all[static_cast<size_t>(i * 7)]->id);
            for (const auto slot : V::Equipment::AllEquipmentSlots) {
                auto item = std::make_shared<V::Equipment::MorbleEquipmentItem>();
                item->id = "tool-" + std::to_string(i);
                item->name = "Tool of Morble " + std::to_string(i);
                // Levels 4 to 9, repeating.
                item->itemLevel = 4 + i % 6;
                loadout->SetSlot(slot, item);
            }
            // Sanitized before it is handed to the roster, so what gets saved has already been
            // through those rules.
            V::Equipment::SanitizeLoadout(*loadout);
            roster.SetLoadout(loadout);
        }
        auto& labour = engine::GameObject::create("[LaborShiftService]").add<V::Labor::LaborShiftService>();
        // The first five Vozerud work shifts of 28,800 seconds, which is 8 hours, with six parts
        // each.
        std::vector<V::Labor::LaborShiftActive> shifts(5);
        for (size_t i = 0; i < shifts.size(); ++i) {
            shifts[i].morbleId = all[i]->id;
            shifts[i].morbleName = all[i]->name;
            shifts[i].startTimeUtcTicks = 639'030'432'000'000'000LL;
            shifts[i].durationSeconds = 28800.0f;
            shifts[i].parts.resize(6);
        }
        labour.SetActiveShifts(&shifts);
    }

    void fillMall() {
        table = std::make_shared<Drevikon::Configs::Progression::MallTycoonUnlocksConfig>();
        for (int i = 1; i <= 10; ++i) {
            Drevikon::Configs::Progression::TycoonBuildingData building;
            // Pads the number to two digits: 3 gives Building_03_Bench and 10 gives
            // Building_10_Bench.
            building.BuildingId = "Building_" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "_Bench";
            table->Buildings.push_back(building);
        }
        auto& mall = engine::GameObject::create("Mall").add<Drevikon::Mall::MallBuildingService>();
        // The service gets the table before any level is set, since the levels are given by the
        // ids in it.
        mall.SetUnlocksConfig(table);
        // Levels 0 to 9, one for each building, so the first is at level 0.
        for (int i = 0; i < 10; ++i) mall.SetBuildingLevel(table->Buildings[static_cast<size_t>(i)].BuildingId, i);
    }

    // These shared objects are made before the constructor's body runs, so bindBoard can hand them
    // to the container straight away.
    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
    std::shared_ptr<Game::Configs::Services::ConfigsService> configs = std::make_shared<Game::Configs::Services::ConfigsService>();
    std::shared_ptr<Game::Services::InventoryServiceModel> inventory = std::make_shared<Game::Services::InventoryServiceModel>();
    std::shared_ptr<snapshot_tests::QueueStock> stock = std::make_shared<snapshot_tests::QueueStock>();
    std::shared_ptr<Drevikon::Configs::Progression::MallTycoonUnlocksConfig> table;
    SnapshotSources sources;
    // Keeps all 50,000 models alive, so the roster can grow and shrink without making them again.
    std::vector<Drevikon::Vozerud::Model::MorbleModelPtr> all;
    // Not owned; the service is a component in the scene.
    Drevikon::Vozerud::Services::MorbleInventoryService* roster = nullptr;
    // Starts at 0, so the first rosterOf(5000) does build a collection.
    int64_t rosterSize = 0;
    fs::path folder;
    bool ready = false;  // the shipped content was found (run from the repository)
};

// Kept until the process ends, which main ends at once: the scene objects of the game must not
// be destroyed by static destructors after the scene's own statics are gone.
Game_* liveGame = nullptr;
// Built on the first call, which main makes before any benchmark runs, so the set-up is never
// timed. Benchmarks that change the game must put it back for the next one.
Game_& game() {
    if (!liveGame) liveGame = new Game_;
    return *liveGame;
}

// What a save costs: gather, compact JSON, seal, atomic write (temporary file, flush, rename,
// folder flush). The CPU column is the budget's figure; the real time adds the waits for the disk.
void BM_SnapshotSave(benchmark::State& state) {
    auto& g = game();
    g.rosterOf(state.range(0));
    // Each iteration writes to the same path, so all but the first replace an existing file, as a
    // repeated save does.
    const fs::path path = g.folder / "tarnel_player_state_snapshot.json";
    size_t bytes = 0;
    for (auto _ : state) {
        // Gathering and writing the text are inside the loop: nothing is carried over from one
        // save to the next.
        const std::string text = WriteSnapshotJson(CreateSnapshot(g.sources));
        const auto sealed = AesEncryptedJsonStrategy::EncryptStringToBytes(text);
        if (!sealed || !engine::io::writeFileAtomic(path, std::string_view(reinterpret_cast<const char*>(sealed->data()), sealed->size()))) {
            state.SkipWithError("the snapshot was not written");
            return;
        }
        bytes = sealed->size();
    }
    // Back to 5,000, because the benchmarks that take no size measure whatever roster is in place.
    g.rosterOf(5000);
    state.counters["bytes"] = static_cast<double>(bytes);
    // 5,000 us is the 5 ms budget. It is shown beside the result and not enforced.
    state.counters["budget_cpu_us"] = 5000;
}
BENCHMARK(BM_SnapshotSave)->Arg(5000)->Arg(50000)->ArgNames({"vozerud"})->Apply(bench::withMin)->Unit(benchmark::kMicrosecond);

void BM_SnapshotGather(benchmark::State& state) {
    auto& g = game();
    g.rosterOf(state.range(0));
    // DoNotOptimize keeps the compiler from dropping a snapshot that nobody reads.
    for (auto _ : state) benchmark::DoNotOptimize(CreateSnapshot(g.sources));
    g.rosterOf(5000);
}
BENCHMARK(BM_SnapshotGather)->Arg(5000)->Arg(50000)->ArgNames({"vozerud"})->Apply(bench::withMin)->Unit(benchmark::kMicrosecond);

void BM_SnapshotWriteJson(benchmark::State& state) {
    // Gathered once before the loop, so only the JSON writing is timed.
    const auto s = CreateSnapshot(game().sources);
    size_t bytes = 0;
    for (auto _ : state) {
        const auto text = WriteSnapshotJson(s);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["json_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SnapshotWriteJson)->Apply(bench::withMin)->Unit(benchmark::kMicrosecond);

void BM_SnapshotSeal(benchmark::State& state) {
    // The text is ready beforehand, which leaves only the encryption and the MAC in the loop.
    const std::string text = WriteSnapshotJson(CreateSnapshot(game().sources));
    for (auto _ : state) benchmark::DoNotOptimize(AesEncryptedJsonStrategy::EncryptStringToBytes(text));
}
BENCHMARK(BM_SnapshotSeal)->Apply(bench::withMin)->Unit(benchmark::kMicrosecond);

// The floor: the same bytes through libcrypto's AES-256-CBC and HMAC-SHA256 directly.
void BM_SnapshotLibcryptoFloor(benchmark::State& state) {
    const std::string text = WriteSnapshotJson(CreateSnapshot(game().sources));
    // Both keys are hashed once, outside the loop, so deriving them adds nothing to the floor.
    unsigned char aesKey[32], macKey[32];
    SHA256(reinterpret_cast<const unsigned char*>("pass"), 4, aesKey);
    SHA256(reinterpret_cast<const unsigned char*>("integrity"), 9, macKey);
    std::vector<unsigned char> out;
    for (auto _ : state) {
        // Layout: 32 bytes for the tag, 16 for the IV, then the ciphertext, with up to 16 more for
        // padding. A text of 1,000 bytes reserves 1,064.
        out.resize(48 + text.size() + 16);
        // A fresh IV for each message, placed directly before the ciphertext so that one MAC call
        // can cover both.
        RAND_bytes(out.data() + 32, 16);
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int n = 0, last = 0;
        EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, aesKey, out.data() + 32);
        EVP_EncryptUpdate(ctx, out.data() + 48, &n, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        // The final call writes the padded last block after the n bytes already there. For 1,000
        // bytes the update gives 992 and this adds 16.
        EVP_EncryptFinal_ex(ctx, out.data() + 48 + n, &last);
        EVP_CIPHER_CTX_free(ctx);
        unsigned int tagLength = 0;
        // The MAC is taken over the IV and the ciphertext, 16 + 992 + 16 = 1,024 bytes in that
        // example, and lands in the first 32 bytes, which it does not cover.
        HMAC(EVP_sha256(), macKey, 32, out.data() + 32, static_cast<size_t>(16 + n + last), out.data(), &tagLength);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_SnapshotLibcryptoFloor)->Apply(bench::withMin)->Unit(benchmark::kMicrosecond);

void BM_SnapshotRead(benchmark::State& state) {
    const std::string text = WriteSnapshotJson(CreateSnapshot(game().sources));
    for (auto _ : state) benchmark::DoNotOptimize(ReadSnapshotJson(text));
}
BENCHMARK(BM_SnapshotRead)->Apply(bench::withMin)->Unit(benchmark::kMicrosecond);

// Applying the same snapshot to the live board: every element and view rebuilt, the storage,
// stock, mall, labour, favourites and loadouts replaced. Removed views go at the frame's end.
void BM_SnapshotApply(benchmark::State& state) {
    auto& g = game();
    // Taken from the live game itself, so applying it puts back the same state and each iteration
    // has the same work.
    const auto s = CreateSnapshot(g.sources);
    for (auto _ : state) {
        const auto result = ApplySnapshot(g.sources, &s, 1000, 50, 0, nullptr);
        // A refused snapshot would make the timing meaningless, so the benchmark stops and shows
        // the reason.
        if (!result.applied) {
            state.SkipWithError(("the snapshot was refused: " + result.error).c_str());
            return;
        }
        // There is no frame loop here, so the removed objects are flushed by hand; otherwise they
        // would pile up from one iteration to the next. The timer is paused because that work
        // belongs to the frame's end.
        state.PauseTiming();
        engine::SceneManager::flushDestroyed();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SnapshotApply)->Apply(bench::withMin)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Flags are checked before game() is first called, so a mistyped one does not cost the whole
    // set-up.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!game().ready) {
        std::fprintf(stderr, "bench_snapshot: run it from the repository, the shipped content was not found\n");
        // Leaves at once without running static destructors, for the same reason as the normal end
        // below.
        std::_Exit(1);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // With an error code the removal cannot throw, so a leftover folder does not spoil a finished
    // run.
    std::error_code ec;
    fs::remove_all(game().folder, ec);
    // The game's scene objects are left to the process's end (see liveGame).
    std::fflush(nullptr);
    // _Exit runs no destructors and need not flush the standard streams, so the flush has to come
    // before it or the end of the report could be lost.
    std::_Exit(0);
}
