#pragma once
// The calling thread's id, asked out of line. Inside a coroutine, clang may keep the id read
// before a suspension and hand it out again after the coroutine resumed on another thread.
#include <thread>

namespace testing_support {

std::thread::id currentThread();

}  // namespace testing_support
