// A localisation table: any file loads or is refused, and every text it holds formats
// (or falls back to itself) without running away.
#include <filesystem>
#include <string>
#include <vector>

#include "board/services/localization/LocalizationService.h"
#include "engine/resources/Resources.h"
#include "tests/fuzz/support/FuzzSupport.h"

using Blendora::Game::Services::LocalizationService;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const std::string_view text = fuzzing::textOf(data, size);
    const auto root = fuzzing::scratchDir() / "localization";
    std::filesystem::create_directories(root / "Localization");
    fuzzing::writeFile(root / "Localization" / "localization_en.json", text);
    // The root is shared by the whole process, so it is switched to the scratch folder before the
    // service is made and loads its table.
    engine::Resources::setRoot(root);

    LocalizationService service;
    service.SetLanguage("en", false);
    const std::vector<std::string> args = {"7", "Gold", std::string(40, 'x')};
    if (const auto json = fuzzing::parseJson(text); json && json->is_object())
        for (const auto& [key, value] : json->items()) {
            const std::string got = service.Get(key, args);
            // A result over the cap passes only when it is the table's own string unchanged; a
            // longer text that differs from it, or comes from a value that is no string, fails.
            if (got.size() > LocalizationService::MaxFormattedLength && (!value.is_string() || got != value))
                fuzzing::fail("a formatted text is wider than the cap");
        }
    (void)LocalizationService::Format(text, args);
    // setUp sets the root only on its first call, so later inputs would otherwise keep the scratch
    // root.
    engine::Resources::setRoot(PELLUCINE_RESOURCES_DIR);
    return 0;
}
