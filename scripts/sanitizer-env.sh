# Sourced by the sanitizer scripts: the sanitized build folder, how it is configured, and the
# sanitizers' run-time options.
sanitize_build_dir="${PELLUCINE_SANITIZE_BUILD_DIR:-build-sanitize}"
jobs="${PELLUCINE_JOBS:-$(nproc)}"

configure_sanitized_build() {
  cmake -S . -B "$sanitize_build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DPELLUCINE_FUZZ=ON -DPELLUCINE_BENCH=OFF
}

# Any finding stops the program with a report. Leaks inside the system's OpenGL and window
# libraries are suppressed by library name (tests/sanitizers/lsan.supp); ours never are.
# intercept_tls_get_addr=0: the runtime's tracking of dynamic thread-local blocks misreads this
# C library's layout now and then and records a block at a bogus range (seen as "DTLS 17 at
# 0x1e8a-0x1800002f8c" for the GL driver's thread-local data in the main thread); the leak check
# then scans it and its tracer dies with "Tracer caught signal 11" after a passing test. Without the
# tracking the roots are the same as in every run that did not crash (those recorded no dynamic
# block at all): stacks, static TLS, globals and the heap they reach are still scanned.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:strict_init_order=1:check_initialization_order=1:detect_odr_violation=1:intercept_tls_get_addr=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0}"
# The software renderer runs without its worker threads here: fewer of the driver's threads
# touch its thread-local data (the crash above was rarer so), and the display that owns them
# cannot be torn down first (that unloads the driver, whose suppressed allocations would then
# show as leaks from an unknown module). Our own threads are unaffected.
export LP_NUM_THREADS="${LP_NUM_THREADS:-0}"
# For the same reason, no shader cache thread (nor a cache written into the home folder).
export MESA_SHADER_CACHE_DISABLE="${MESA_SHADER_CACHE_DISABLE:-true}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
