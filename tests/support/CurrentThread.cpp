/*
 * Returns the id of whichever thread makes the call.
 */
#include "tests/support/CurrentThread.h"

namespace testing_support {

std::thread::id currentThread() { return std::this_thread::get_id(); }

}  // namespace testing_support
