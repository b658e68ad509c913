// The restart soak's view of a data folder (scripts/soak-restarts.sh):
//   soak-check sign-up --backend URL --anon-key KEY --data-dir DIR
//       signs a new player up on the loopback backend and keeps its session in the folder, as
//       the game keeps one; prints the player's id.
//   soak-check cells --data-dir DIR
//       prints the board's locked cells ("locked R,C ...") and open ones ("open R,C ..."), as
//       the board's record holds them, so the soak's taps can buy cells without using items.
//   soak-check seed --data-dir DIR
//       gives the board's records a reward stock (the generators on the board, once each) and
//       a storage (copies of two other elements), so a soak also moves what they hold.
//   soak-check verify --data-dir DIR --scope sandbox|USER_ID --ledger FILE [--unlocked "R,C ..."]
//                     [--delivered "ORDER:GOLD ..."] [--delivered-before "ORDER ..."]
//       checks the state a start left after a clean quit: the board's records and the local
//       snapshot hold the same board, storage and stock (every element in one place, nothing
//       twice); the gold matches the cells bought and the orders delivered since the first
//       check (the ledger file keeps the gold and the open cells of that check, and the gold
//       the deliveries kept so far): every delivery named in --delivered-before (they came
//       before the last save interval, the first ones of --delivered) has paid, and any of the
//       later ones may have; the stock has not grown since the last check unless the player's
//       level did (a level-up prize); every cell named in --unlocked is open. Prints one summary
//       line; exits 1 when a check fails.
//   soak-check cloud --backend URL --anon-key KEY --data-dir DIR --scope USER_ID
//       after verify online: asks the backend for the player's game (again while its faults
//       hit the question) and checks what the next start would make of it. A game the device's
//       record says the backend confirmed, or may hold after a synchronisation whose reply was
//       lost, keeps the device's file (the device is ahead and sends the rest); any other game
//       (a reply lost after the last one was applied leaves the backend ahead of the record)
//       replaces the device's, so it must hold the device's board, storage, stock and gold.
//       Prints one summary line; exits 1 when it fails.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "account/auth/StoredSessionHandler.h"
#include "account/state/CloudBaseRecord.h"
#include "account/state/SnapshotFile.h"
#include "account/state/SnapshotJson.h"
#include "board/field/FieldPresenterRules.h"
#include "board/saves/ElementsStockData.h"
#include "board/saves/FieldData.h"
#include "board/saves/InventoryData.h"
#include "board/saves/UserData.h"
#include "board/services/saves/strategies/AesEncryptedJsonStrategy.h"
#include "engine/backend/BackendClient.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/secrets/ProtectedStore.h"
#include "engine/tasks/MainThreadDispatcher.h"
#include "engine/tasks/Tasks.h"

namespace {

namespace fs = std::filesystem;
using Blendora::Core::FieldElements::FieldElementData;
using Blendora::Core::FieldElements::GridPoint;
using Drevikon::Core::Saves::SnapshotFile;

std::map<std::string, std::string> options(int argc, char** argv, int first) {
    std::map<std::string, std::string> out;
    for (int i = first; i + 1 < argc; i += 2) out[argv[i]] = argv[i + 1];
    return out;
}

std::string cell(int row, int column) { return std::to_string(row) + "," + std::to_string(column); }

// One state in comparable form.
struct State {
    std::set<std::string> open;
    std::map<std::string, std::string> board;  // cell -> kind
    std::vector<std::string> storage;
    std::vector<std::string> stock;
};

// A snapshot's state; every cell that holds two elements is told in `failures`.
State stateOf(const Drevikon::Core::Saves::PlayerGameStateSnapshot& s, int width, std::vector<std::string>& failures) {
    State out;
    for (const auto index : s.board.unlockedCellIndices) out.open.insert(cell(index / width, index % width));
    for (const auto& e : s.board.elements)
        if (!out.board.emplace(cell(e.y, e.x), e.elementId).second) failures.push_back("two elements on " + cell(e.y, e.x));
    for (const auto& e : s.storage.elements) out.storage.push_back(e.elementId);
    out.stock = s.stock.queuedGeneratorIds;
    return out;
}

bool operator==(const State& a, const State& b) {
    return a.open == b.open && a.board == b.board && a.storage == b.storage && a.stock == b.stock;
}

std::string kindOf(const FieldElementData& e) {
    return e.ConfigParameters && e.ConfigParameters->ElementId ? *e.ConfigParameters->ElementId : std::string("?");
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : " ") + item;
    return out;
}

template <class Map>
std::string joinedMap(const Map& items) {
    std::string out;
    for (const auto& [k, v] : items) out += (out.empty() ? "" : " ") + k + "=" + v;
    return out;
}

// The board's records in a data folder, each missing when it does not read.
struct Records {
    std::optional<Blendora::Game::User::UserData> user;
    std::optional<Blendora::Game::Field::FieldData> field;
    std::optional<Blendora::Game::Factories::Inventory::InventoryData> inventory;
    std::optional<Blendora::Game::ElementsStock::ElementsStockData> stock;
};

Records recordsIn(const fs::path& data) {
    engine::io::setDataDirectory(data);
    Blendora::Game::Services::Saves::Strategies::AesEncryptedJsonStrategy strategy;
    strategy.Initialize();
    Records out{strategy.Load<Blendora::Game::User::UserData>(), strategy.Load<Blendora::Game::Field::FieldData>(),
                strategy.Load<Blendora::Game::Factories::Inventory::InventoryData>(),
                strategy.Load<Blendora::Game::ElementsStock::ElementsStockData>()};
    engine::io::setDataDirectory({});
    return out;
}

// Runs a backend call to its end on this thread (the client's time-out bounds it).
template <class Result>
std::optional<Result> awaitCall(engine::Task<Result> call) {
    std::optional<Result> out;
    engine::Tasks::run([](engine::Task<Result> c, std::optional<Result>& o) -> engine::Task<> { o = co_await std::move(c); }(
        std::move(call), out));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!out && std::chrono::steady_clock::now() < deadline) {
        engine::FrameLoop::tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return out;
}

int signUp(const std::map<std::string, std::string>& o) {
    const fs::path data = o.at("--data-dir");
    fs::create_directories(data);
    engine::MainThreadDispatcher::setMainThread();
    engine::backend::BackendOptions options;
    options.url = o.at("--backend");
    options.anonKey = o.at("--anon-key");
    engine::backend::BackendClient client(options);
    const auto result = awaitCall(client.signInAnonymously());
    if (!result || !result->ok() || !result->session || !result->session->user) {
        std::fprintf(stderr, "soak-check: the sign-up failed\n");
        return 1;
    }
    Drevikon::Auth::StoredSessionHandler(engine::ProtectedStore::open(data)).SaveSession(*result->session);
    std::printf("%s\n", result->session->user->id.c_str());
    return 0;
}

int cloud(const std::map<std::string, std::string>& o) {
    using Drevikon::Core::Saves::SnapshotStampOf;
    const fs::path data = o.at("--data-dir");
    engine::MainThreadDispatcher::setMainThread();
    engine::backend::BackendOptions options;
    options.url = o.at("--backend");
    options.anonKey = o.at("--anon-key");
    options.persistence = std::make_shared<Drevikon::Auth::StoredSessionHandler>(engine::ProtectedStore::open(data));
    options.totalTimeout = std::chrono::milliseconds(5000);
    engine::backend::BackendClient client(options);
    if (!client.loadStoredSession()) {
        std::printf("FAIL no stored session to ask the backend with\n");
        return 1;
    }
    nlohmann::ordered_json reply;
    for (int attempt = 0; attempt < 12 && !reply.is_object(); ++attempt) {
        const auto result = awaitCall(client.rpc("load_pellucine_snapshot"));
        if (result && result->ok()) reply = nlohmann::ordered_json::parse(result->content, nullptr, false);
        if (!reply.is_object()) reply = nullptr;
    }
    if (!reply.is_object()) {
        std::printf("FAIL the backend gave no readable game in 12 tries\n");
        return 1;
    }

    SnapshotFile file(data, SnapshotFile::FileNameFor(false, o.at("--scope")), engine::ProtectedStore::open(data));
    const auto read = file.Read();
    const auto local = nlohmann::ordered_json::parse(read.text, nullptr, false);
    const auto record = Drevikon::Core::Saves::ReadCloudBase(read.text);
    const std::string localStamp = SnapshotStampOf(local);
    const nlohmann::ordered_json cloudSnapshot = reply.contains("snapshot") ? reply["snapshot"] : nlohmann::ordered_json();
    const std::string cloudStamp = SnapshotStampOf(cloudSnapshot);
    const auto walletGold = [&]() -> std::optional<std::int64_t> {
        if (!reply.contains("wallet") || !reply["wallet"].is_object() || !reply["wallet"].contains("gold_balance") ||
            !reply["wallet"]["gold_balance"].is_number_integer())
            return std::nullopt;
        return reply["wallet"]["gold_balance"].get<std::int64_t>();
    }();

    const Records device = recordsIn(data);
    const std::int64_t deviceGold = device.user ? device.user->SoftCurrency() : 0;
    const int width = device.field && device.field->FieldWidth > 0 ? device.field->FieldWidth : 7;

    const std::string confirmed = record ? record->confirmed.snapshotStamp : std::string();
    const std::string unconfirmed = record && record->unconfirmed ? record->unconfirmed->snapshotStamp : std::string();
    std::vector<std::string> failures;
    std::string how;
    const auto cloudRead = Drevikon::Core::Saves::ReadSnapshot(cloudSnapshot);
    const auto localRead = Drevikon::Core::Saves::ReadSnapshotJson(read.text);
    const bool holdsNone = reply.contains("exists") && reply["exists"] == false;
    if (holdsNone && record && record->confirmed.snapshotStamp.empty()) {
        // No synchronisation landed yet: the next start keeps the device's game and sends it.
        how = "behind the device (it holds no game yet)";
    } else if (cloudStamp.empty() || !cloudRead.snapshot) {
        failures.push_back("the backend holds no readable game");
    } else if (!localRead.snapshot) {
        failures.push_back("the local snapshot does not read");
    } else if (!cloudStamp.empty() && (cloudStamp == confirmed || cloudStamp == unconfirmed)) {
        // The next start keeps the device's file and sends what the backend lacks.
        how = cloudStamp == confirmed ? "behind the device (it holds the confirmed game)"
                                      : "behind the device (it holds the game of a synchronisation whose reply was lost)";
    } else {
        // The next start takes the backend's game and gold: they must be the device's.
        how = cloudStamp == localStamp ? "in step" : "in step (a newer stamp of the same game)";
        const State cloudState = stateOf(*cloudRead.snapshot, width, failures);
        const State localState = stateOf(*localRead.snapshot, width, failures);
        if (!(cloudState == localState))
            failures.push_back("the backend holds another game than the device's: board {" + joinedMap(cloudState.board) +
                               "} storage [" + joined(cloudState.storage) + "] stock [" + joined(cloudState.stock) +
                               "], the device's {" + joinedMap(localState.board) + "} [" + joined(localState.storage) + "] [" +
                               joined(localState.stock) + "] (stamps " + cloudStamp + " and " + localStamp + ", confirmed " +
                               confirmed + ", unconfirmed " + (unconfirmed.empty() ? "none" : unconfirmed) + ")");
        if (walletGold && *walletGold != deviceGold)
            failures.push_back("the backend's gold " + std::to_string(*walletGold) + " is not the device's " +
                               std::to_string(deviceGold));
    }
    std::printf("%s cloud %s, backend gold %s, device gold %lld\n", failures.empty() ? "OK" : "FAIL",
                failures.empty() ? how.c_str() : "inconsistent", walletGold ? std::to_string(*walletGold).c_str() : "none",
                static_cast<long long>(deviceGold));
    for (const auto& f : failures) std::printf("  %s\n", f.c_str());
    return failures.empty() ? 0 : 1;
}

int cells(const std::map<std::string, std::string>& o) {
    engine::io::setDataDirectory(o.at("--data-dir"));
    Blendora::Game::Services::Saves::Strategies::AesEncryptedJsonStrategy strategy;
    strategy.Initialize();
    const auto field = strategy.Load<Blendora::Game::Field::FieldData>();
    engine::io::setDataDirectory({});
    if (!field || !field->UnlockedCells) {
        std::fprintf(stderr, "soak-check: no board record\n");
        return 1;
    }
    std::set<std::pair<int, int>> open;
    for (const auto& p : *field->UnlockedCells) open.insert({p.X(), p.Y()});
    std::string locked = "locked", unlocked = "open";
    for (int row = 0; row < std::max(field->FieldHeight, 1); ++row)
        for (int column = 0; column < std::max(field->FieldWidth, 1); ++column)
            (open.contains({row, column}) ? unlocked : locked) += " " + cell(row, column);
    std::printf("%s\n%s\n", locked.c_str(), unlocked.c_str());
    return 0;
}

int seed(const std::map<std::string, std::string>& o) {
    engine::io::setDataDirectory(o.at("--data-dir"));
    Blendora::Game::Services::Saves::Strategies::AesEncryptedJsonStrategy strategy;
    strategy.Initialize();
    const auto field = strategy.Load<Blendora::Game::Field::FieldData>();
    auto inventory = strategy.Load<Blendora::Game::Factories::Inventory::InventoryData>();
    bool saved = false;
    if (field && field->SavedElementsData && inventory) {
        std::vector<std::string> generators;
        std::vector<FieldElementData> stored;
        for (const auto& e : *field->SavedElementsData) {
            if (e.GeneratorParameters) generators.push_back(kindOf(e));
            else if (stored.size() < 2 && kindOf(e) != "?") stored.push_back(e);
        }
        Blendora::Game::ElementsStock::ElementsStockData stock;
        stock.SetElements(generators);
        for (auto& e : stored)
            if (e.InfoParameters) e.InfoParameters->LogicPosition = GridPoint::Default;
        inventory->SetInventoryElements(stored);
        saved = strategy.Save(stock) && strategy.Save(*inventory);
    }
    engine::io::setDataDirectory({});
    if (!saved) std::fprintf(stderr, "soak-check: the records could not be seeded\n");
    return saved ? 0 : 1;
}

int verify(const std::map<std::string, std::string>& o) {
    const fs::path data = o.at("--data-dir");
    const std::string scope = o.at("--scope");
    std::vector<std::string> failures;

    State records;
    std::int64_t gold = 0;
    int level = 0;
    int width = 7;
    {
        const auto [user, field, inventory, stock] = recordsIn(data);
        if (!user || !field || !inventory || !stock) {
            std::printf("FAIL a board record is missing or unreadable\n");
            return 1;
        }
        gold = user->SoftCurrency();
        level = user->Level();
        width = field->FieldWidth > 0 ? field->FieldWidth : 7;
        if (field->UnlockedCells)
            for (const auto& p : *field->UnlockedCells) records.open.insert(cell(p.X(), p.Y()));
        if (field->SavedElementsData)
            for (const auto& e : *field->SavedElementsData) {
                if (!e.InfoParameters) continue;
                const auto at = cell(e.InfoParameters->LogicPosition.X(), e.InfoParameters->LogicPosition.Y());
                if (!records.board.emplace(at, kindOf(e)).second) failures.push_back("two elements on " + at);
            }
        for (const auto& e : inventory->InventoryElements()) records.storage.push_back(kindOf(e));
        records.stock = stock->Elements();
    }

    State snapshot;
    {
        const bool sandbox = scope == "sandbox";
        SnapshotFile file(data, SnapshotFile::FileNameFor(sandbox, sandbox ? "" : scope), engine::ProtectedStore::open(data));
        const auto read = file.Read();
        const auto parsed = Drevikon::Core::Saves::ReadSnapshotJson(read.text);
        if (!parsed.snapshot) {
            std::printf("FAIL the local snapshot does not read: %s\n", parsed.error.c_str());
            return 1;
        }
        snapshot = stateOf(*parsed.snapshot, width, failures);
    }
    engine::io::setDataDirectory({});

    if (records.open != snapshot.open) failures.push_back("the records and the snapshot open different cells");
    if (records.board != snapshot.board)
        failures.push_back("the board differs: records {" + joinedMap(records.board) + "} snapshot {" + joinedMap(snapshot.board) + "}");
    if (records.storage != snapshot.storage)
        failures.push_back("the storage differs: records [" + joined(records.storage) + "] snapshot [" + joined(snapshot.storage) + "]");
    if (records.stock != snapshot.stock)
        failures.push_back("the stock differs: records [" + joined(records.stock) + "] snapshot [" + joined(snapshot.stock) + "]");
    for (const auto& [at, kind] : records.board)
        if (!records.open.contains(at)) failures.push_back("an element on the locked cell " + at);

    // The ledger: gold + what the cells opened since the first check cost - what the kept
    // deliveries paid stays the same. Its second line: the level and the stock's length at the
    // last check; its third: the gold of the deliveries kept up to the last check.
    const fs::path ledgerPath = o.at("--ledger");
    std::int64_t ledgerGold = gold;
    std::set<std::string> ledgerOpen = records.open;
    int lastLevel = level;
    std::size_t lastStock = records.stock.size();
    std::int64_t earned = 0;
    if (std::ifstream in(ledgerPath); in) {
        std::string first, last, paid;
        std::getline(in, first);
        std::getline(in, last);
        std::getline(in, paid);
        std::istringstream(paid) >> earned;
        std::istringstream cells(first);
        cells >> ledgerGold;
        ledgerOpen.clear();
        for (std::string c; cells >> c;) ledgerOpen.insert(c);
        std::istringstream(last) >> lastLevel >> lastStock;
    }
    if (level == lastLevel && records.stock.size() > lastStock)
        failures.push_back("the stock grew from " + std::to_string(lastStock) + " to " + std::to_string(records.stock.size()) +
                           " without a level-up");
    std::int64_t spent = 0;
    for (const auto& c : records.open)
        if (!ledgerOpen.contains(c)) {
            const auto comma = c.find(',');
            spent += Blendora::Game::Field::FieldPresenterRules::LockPrice(std::stoi(c.substr(0, comma)), std::stoi(c.substr(comma + 1)));
        }
    for (const auto& c : ledgerOpen)
        if (!records.open.contains(c)) failures.push_back("the cell " + c + " was open at the first check and is locked now");

    // This round's deliveries, in the order they came: the first --delivered-before of them
    // came before the last save interval and must have paid; any of the later ones may have
    // paid or not. An order's id says nothing here: a delivered order's replacement may come
    // from the day's stream under the same id, as the order itself would come back.
    std::vector<std::int64_t> paidGold;
    if (auto it = o.find("--delivered"); it != o.end()) {
        std::istringstream deliveries(it->second);
        for (std::string d; deliveries >> d;)
            if (const auto colon = d.rfind(':'); colon != std::string::npos) paidGold.push_back(std::stoll(d.substr(colon + 1)));
    }
    std::size_t mustHavePaid = 0;
    if (auto it = o.find("--delivered-before"); it != o.end()) {
        std::istringstream orders(it->second);
        for (std::string order; orders >> order;) ++mustHavePaid;
    }
    mustHavePaid = std::min(mustHavePaid, paidGold.size());
    std::int64_t surePaid = 0;
    for (std::size_t i = 0; i < mustHavePaid; ++i) surePaid += paidGold[i];
    std::vector<std::int64_t> mayHavePaid(paidGold.begin() + static_cast<std::ptrdiff_t>(mustHavePaid), paidGold.end());
    if (mayHavePaid.size() > 16) mayHavePaid.resize(16);
    const std::int64_t unexplained = gold + spent - ledgerGold - earned - surePaid;
    std::optional<std::int64_t> laterPaid;
    for (std::uint32_t pick = 0; pick < (1u << mayHavePaid.size()) && !laterPaid; ++pick) {
        std::int64_t sum = 0;
        for (std::size_t i = 0; i < mayHavePaid.size(); ++i)
            if (pick & (1u << i)) sum += mayHavePaid[i];
        if (sum == unexplained) laterPaid = sum;
    }
    if (laterPaid) {
        earned += surePaid + *laterPaid;
    } else {
        failures.push_back("gold " + std::to_string(gold) + " + " + std::to_string(spent) + " spent on cells != " +
                           std::to_string(ledgerGold) + " at the first check + " + std::to_string(earned) +
                           " from earlier deliveries + " + std::to_string(surePaid) + " from the " + std::to_string(mustHavePaid) +
                           " before the last save interval + some of the " + std::to_string(mayHavePaid.size()) + " later ones");
        // Later checks judge only their own rounds.
        earned = gold + spent - ledgerGold;
    }
    {
        std::ofstream out(ledgerPath);
        out << ledgerGold;
        for (const auto& c : ledgerOpen) out << ' ' << c;
        out << '\n' << level << ' ' << records.stock.size() << '\n' << earned << '\n';
    }

    if (auto it = o.find("--unlocked"); it != o.end()) {
        std::istringstream cells(it->second);
        for (std::string c; cells >> c;)
            if (!records.open.contains(c)) failures.push_back("the cell " + c + " bought before the last save interval is locked");
    }

    std::printf("%s gold %lld, %zu open cells, %zu on the board, %zu stored, %zu in the stock, %lld gold from deliveries\n",
                failures.empty() ? "OK" : "FAIL", static_cast<long long>(gold), records.open.size(), records.board.size(),
                records.storage.size(), records.stock.size(), static_cast<long long>(earned));
    for (const auto& f : failures) std::printf("  %s\n", f.c_str());
    return failures.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setConsoleEnabled(false);
    const std::string command = argc > 1 ? argv[1] : "";
    const auto o = options(argc, argv, 2);
    try {
        if (command == "sign-up" && o.contains("--backend") && o.contains("--anon-key") && o.contains("--data-dir")) return signUp(o);
        if (command == "cells" && o.contains("--data-dir")) return cells(o);
        if (command == "seed" && o.contains("--data-dir")) return seed(o);
        if (command == "verify" && o.contains("--data-dir") && o.contains("--scope") && o.contains("--ledger")) return verify(o);
        if (command == "cloud" && o.contains("--backend") && o.contains("--anon-key") && o.contains("--data-dir") &&
            o.contains("--scope"))
            return cloud(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soak-check: %s\n", e.what());
        return 2;
    }
    std::fputs("Usage: soak-check sign-up --backend URL --anon-key KEY --data-dir DIR\n"
               "       soak-check cells --data-dir DIR\n"
               "       soak-check seed --data-dir DIR\n"
               "       soak-check verify --data-dir DIR --scope sandbox|USER_ID --ledger FILE [--unlocked \"R,C ...\"]\n"
               "                         [--delivered \"ORDER:GOLD ...\"] [--delivered-before \"ORDER ...\"]\n"
               "       soak-check cloud --backend URL --anon-key KEY --data-dir DIR --scope USER_ID\n",
               stderr);
    return 2;
}
