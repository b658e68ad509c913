// The stored preferences file: any content loads (or is moved aside) without harm, and what
// is set afterwards is written and read back.
#include <filesystem>

#include "engine/prefs/Prefs.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const auto folder = fuzzing::scratchDir() / "prefs";
    std::filesystem::create_directories(folder);
    const auto file = folder / "prefs.json";
    fuzzing::writeFile(file, fuzzing::textOf(data, size));
    engine::Prefs::setStorageFile(file);
    for (const char* key : {"tarnel_app_language_v2", "a", ""}) {
        (void)engine::Prefs::hasKey(key);
        (void)engine::Prefs::getString(key, "fallback");
        (void)engine::Prefs::getInt(key, 7);
        (void)engine::Prefs::getFloat(key, 0.5f);
    }
    engine::Prefs::setString("fuzz_written", "value");
    engine::Prefs::setStorageFile(file);
    if (engine::Prefs::getString("fuzz_written") != "value") fuzzing::fail("a stored preference was lost");
    engine::Prefs::setStorageFile({});
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
