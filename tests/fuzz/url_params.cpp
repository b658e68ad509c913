// A link handed to the game (launch URL, sign-in redirect): its parameters and percent
// escapes read without harm, and a query-less form of it keeps no query or fragment.
#include "engine/http/Url.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const std::string_view url = fuzzing::textOf(data, size);
    (void)engine::http::urlParameters(url);
    (void)engine::http::percentDecode(url);
    (void)engine::http::percentDecode(url, true);
    const std::string bare = engine::http::withoutQuery(url);
    if (bare.find('?') != std::string::npos || bare.find('#') != std::string::npos)
        fuzzing::fail("a link without its query still holds one");
    return 0;
}
