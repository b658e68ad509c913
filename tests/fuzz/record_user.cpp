// The UserData record, as the save folder holds it.
#include "board/saves/UserData.h"
#include "tests/fuzz/RecordTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzing::fuzzRecord<Blendora::Game::User::UserData>(data, size);
}
