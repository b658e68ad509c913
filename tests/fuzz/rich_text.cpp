// Rich-text markup of labels (UTF-8 from localisation tables and configs).
#include "engine/ui/text/RichText.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const std::string_view text = fuzzing::textOf(data, size);
    (void)engine::ui::RichText::parse(text, true);
    (void)engine::ui::RichText::parse(text, false);
    (void)engine::ui::RichText::strip(text);
    (void)engine::ui::RichText::namedColor(text);
    return 0;
}
