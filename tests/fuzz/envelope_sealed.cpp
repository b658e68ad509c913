// Any text sealed as the game seals records: it opens to exactly that text, and the record
// store gives it back when it is JSON and refuses it otherwise.
#include <filesystem>
#include <string>

#include "board/services/saves/strategies/AesEncryptedJsonStrategy.h"
#include "tests/fuzz/support/FuzzSupport.h"

using Blendora::Game::Services::Saves::Strategies::AesEncryptedJsonStrategy;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const std::string_view text = fuzzing::textOf(data, size);
    const auto sealed = AesEncryptedJsonStrategy::EncryptStringToBytes(text);
    if (!sealed) fuzzing::fail("a text could not be sealed");
    const auto opened = AesEncryptedJsonStrategy::DecryptBytesToString(*sealed);
    if (!opened || *opened != text) fuzzing::fail("a sealed text does not open to itself");

    const auto folder = fuzzing::scratchDir() / "sealed";
    std::filesystem::create_directories(folder);
    fuzzing::writeFile(folder / "record.dat",
                       std::string_view(reinterpret_cast<const char*>(sealed->data()), sealed->size()));
    AesEncryptedJsonStrategy strategy;
    strategy.SaveDirectoryPath = folder;
    const auto loaded = strategy.LoadRecordText("record.dat");
    if (loaded && *loaded != text) fuzzing::fail("the store changed a sealed record's text");
    if (loaded && !fuzzing::parseJson(text)) fuzzing::fail("the store gave back a record that is no JSON");
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
