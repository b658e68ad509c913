// A save file's bytes as they lie on disk: opened directly and through the record store,
// which must refuse (and keep aside) anything it cannot open.
#include <filesystem>

#include "board/services/saves/strategies/AesEncryptedJsonStrategy.h"
#include "tests/fuzz/support/FuzzSupport.h"

using Blendora::Game::Services::Saves::Strategies::AesEncryptedJsonStrategy;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const auto opened = AesEncryptedJsonStrategy::DecryptBytesToString(AesEncryptedJsonStrategy::ByteView(data, size));

    const auto folder = fuzzing::scratchDir() / "raw";
    std::filesystem::create_directories(folder);
    fuzzing::writeFile(folder / "record.dat", fuzzing::textOf(data, size));
    AesEncryptedJsonStrategy strategy;
    strategy.SaveDirectoryPath = folder;
    const auto loaded = strategy.LoadRecordText("record.dat");
    if (loaded && (!opened || *loaded != *opened))
        fuzzing::fail("the store read a file that does not open as it does");
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
