// Saving the five board records (gather, compact JSON, seal, atomic write of each file)
// against the floor: encrypting and MACing the same bytes with libcrypto alone, no files.
// What a save costs the main loop (gathering the texts, then the hand-over to the writer
// thread) is measured apart from what the writer spends (sealing, the files, their flushes
// and the one folder flush of the batch); that disk time runs side by side with its floor:
// the same five sealed files written, flushed and renamed with bare system calls, and the
// folder flushed once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <string>
#include <vector>

#include "BenchStats.h"
#include "board/services/saves/GameSaveRecords.h"
#include "board/services/saves/strategies/AesEncryptedJsonStrategy.h"
#include "engine/globals/GlobalResets.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "engine/tasks/SerialWorker.h"
#include "tests/board/save_services/SaveTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace Blendora;
using Core::Saves::GameSaveType;
using Game::Services::Saves::GameSaveRecords;
using Game::Services::Saves::Strategies::AesEncryptedJsonStrategy;

struct Fakes {
    save_tests::FakeField field;
    save_tests::FakeUser user;
    save_tests::FakeInventory inventory;
    save_tests::FakeStock stock;
    save_tests::FakeEvolutions evolutions;
};

// A board of 40 elements: about the size of a played board record.
void fillBoard(save_tests::FakeField& field) {
    auto& elements = *field.level->SavedElementsData;
    const auto one = elements.front();
    elements.assign(40, one);
}

std::vector<std::string> recordTexts(Fakes& f) {
    return {f.field.RefreshedLevel()->ToJsonText(),
            std::dynamic_pointer_cast<Game::User::UserData>(f.user.GetData())->ToJsonText(),
            std::dynamic_pointer_cast<Game::Factories::Inventory::InventoryData>(f.inventory.GetData())->ToJsonText(),
            std::dynamic_pointer_cast<Game::ElementsStock::ElementsStockData>(f.stock.GetData())->ToJsonText(),
            std::dynamic_pointer_cast<Game::Evolutions::EvolutionsProgressData>(f.evolutions.GetData())->ToJsonText()};
}

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "pellucine-bench-saves-XXXXXX").string();
        _path = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    const fs::path& path() const { return _path; }

private:
    fs::path _path;
};

// A played-size board's five records saved into a scratch data folder.
struct SaveRig {
    SaveRig() {
        engine::Log::setConsoleEnabled(false);
        engine::io::setDataDirectory(folder.path());
        strategy.Initialize();
        fillBoard(f.field);
    }
    ~SaveRig() { engine::GlobalResets::resetAll(); }

    ScratchFolder folder;
    AesEncryptedJsonStrategy strategy;
    Fakes f;
    const GameSaveRecords::Sources sources{&f.field, &f.user, &f.inventory, &f.stock, &f.evolutions, &strategy};
};

void BM_SaveAllFiveRecords(benchmark::State& state) {
    SaveRig rig;
    const auto& sources = rig.sources;
    size_t bytes = 0;
    for (const auto& t : recordTexts(rig.f)) bytes += t.size();
    for (auto _ : state) {
        auto failed = GameSaveRecords::Write(sources, GameSaveType::All, "bench");
        benchmark::DoNotOptimize(failed);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SaveAllFiveRecords)->Unit(benchmark::kMicrosecond);

// The main loop's share of an interval save: gather the five records' texts and hand the
// batch to the writer thread. The writer's work is waited for outside the timing. "worst_us"
// is the slowest single save seen.
void BM_SaveMainLoopCost(benchmark::State& state) {
    SaveRig rig;
    const auto& sources = rig.sources;
    engine::SerialWorker writer("bench");
    double worst = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto batch = GameSaveRecords::Prepare(sources, GameSaveType::All, "bench");
        writer.post([batch = std::move(batch)]() mutable { benchmark::DoNotOptimize(batch.Run()); });
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(spent.count());
        worst = std::max(worst, spent.count() * 1e6);
        writer.drain();
    }
    state.counters["worst_us"] = worst;
}
// A fixed count: each iteration also waits for the writer, whose flushes take milliseconds.
BENCHMARK(BM_SaveMainLoopCost)->Apply(bench::withMin)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1000);

// The floor of the disk time: each sealed file written to a temporary name, flushed, closed
// and renamed over its record, then one flush of the folder.
bool bareSystemCallWrites(const fs::path& folder, const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, bytes] : files) {
        const std::string target = (folder / name).string();
        const std::string temp = target + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        const bool synced = ::fsync(fd) == 0;
        if (::close(fd) != 0 || !written || !synced || ::rename(temp.c_str(), target.c_str()) != 0) return false;
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    const bool synced = ::fsync(dir) == 0;
    ::close(dir);
    return synced;
}

// The writer thread's share: the five records sealed and written atomically, one folder
// flush; each iteration also runs the floor, the same five sealed files by bare system
// calls into a folder of their own, and "ratio" is the total of one over the other's.
void BM_SaveDiskTime(benchmark::State& state) {
    SaveRig rig;
    const auto& sources = rig.sources;
    const fs::path floorFolder = rig.folder.path() / "floor";
    fs::create_directories(floorFolder);
    std::vector<std::pair<std::string, std::string>> floorFiles;
    int index = 0;
    for (const auto& text : recordTexts(rig.f)) {
        const auto sealed = AesEncryptedJsonStrategy::EncryptStringToBytes(text);
        if (!sealed) {
            state.SkipWithError("a record could not be sealed");
            return;
        }
        floorFiles.emplace_back("record" + std::to_string(index++), std::string(sealed->begin(), sealed->end()));
    }
    double worst = 0.0, total = 0.0, floorTotal = 0.0;
    for (auto _ : state) {
        auto batch = GameSaveRecords::Prepare(sources, GameSaveType::All, "bench");
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(batch.Run());
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(spent.count());
        worst = std::max(worst, spent.count() * 1e6);
        total += spent.count();
        const auto floorStart = std::chrono::steady_clock::now();
        if (!bareSystemCallWrites(floorFolder, floorFiles)) {
            state.SkipWithError("the bare writes failed");
            break;
        }
        floorTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - floorStart).count();
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["worst_us"] = worst;
    state.counters["floor_us"] = floorTotal / n * 1e6;
    state.counters["ratio"] = floorTotal > 0 ? total / floorTotal : 0;
    state.counters["budget_ratio"] = 1.5;
}
BENCHMARK(BM_SaveDiskTime)->Apply(bench::withMin)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Our envelope without the files: JSON text already made, sealed in memory.
void BM_SealAllFiveRecords(benchmark::State& state) {
    Fakes f;
    fillBoard(f.field);
    const auto texts = recordTexts(f);
    for (auto _ : state) {
        for (const auto& t : texts) {
            auto sealed = AesEncryptedJsonStrategy::EncryptStringToBytes(t);
            benchmark::DoNotOptimize(sealed);
        }
    }
}
BENCHMARK(BM_SealAllFiveRecords)->Unit(benchmark::kMicrosecond);

// The floor: the same bytes through libcrypto's AES-256-CBC and HMAC-SHA256 directly.
void BM_LibcryptoFloor(benchmark::State& state) {
    Fakes f;
    fillBoard(f.field);
    const auto texts = recordTexts(f);
    unsigned char aesKey[32], macKey[32];
    SHA256(reinterpret_cast<const unsigned char*>("pass"), 4, aesKey);
    SHA256(reinterpret_cast<const unsigned char*>("integrity"), 9, macKey);
    std::vector<unsigned char> out;
    for (auto _ : state) {
        for (const auto& t : texts) {
            out.resize(48 + t.size() + 16);
            RAND_bytes(out.data() + 32, 16);
            EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
            int n = 0, last = 0;
            EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, aesKey, out.data() + 32);
            EVP_EncryptUpdate(ctx, out.data() + 48, &n, reinterpret_cast<const unsigned char*>(t.data()),
                              static_cast<int>(t.size()));
            EVP_EncryptFinal_ex(ctx, out.data() + 48 + n, &last);
            EVP_CIPHER_CTX_free(ctx);
            unsigned int tagLength = 0;
            HMAC(EVP_sha256(), macKey, 32, out.data() + 32, static_cast<size_t>(16 + n + last), out.data(), &tagLength);
            benchmark::DoNotOptimize(out.data());
        }
    }
}
BENCHMARK(BM_LibcryptoFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
