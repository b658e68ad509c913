// The protected store's file where no Secret Service answers: any content reads without
// harm, no entry opens without its key, and a value sealed under one name opens under that
// name only.
#include "engine/secrets/SealedFileStore.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const std::string_view bytes = fuzzing::textOf(data, size);
    const engine::Crypto::Bytes key(64, 0x5a);
    if (auto entries = engine::SealedFileStore::parseStoreFile(bytes))
        for (const auto& [name, sealed] : *entries) (void)engine::SealedFileStore::unseal(name, sealed, key);
    const auto sealed = engine::SealedFileStore::seal("session", bytes, key);
    if (!sealed) fuzzing::fail("a value could not be sealed");
    const auto opened = engine::SealedFileStore::unseal("session", *sealed, key);
    if (!opened || *opened != bytes) fuzzing::fail("a sealed value did not open as it was");
    if (engine::SealedFileStore::unseal("other", *sealed, key)) fuzzing::fail("a value opened under another name");
    return 0;
}
