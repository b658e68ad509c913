// Sign-in links (any URL the platform delivers at launch or while running).
#include "account/auth/DrevikonAuth.h"
#include "account/boot/RichTextEscape.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const std::string_view text = fuzzing::textOf(data, size);
    (void)Drevikon::Auth::DrevikonAuth::ExtractAllParameters(text);
    (void)Drevikon::Auth::EscapeRichText(text);
    return 0;
}
