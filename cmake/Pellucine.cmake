# pellucine_library(<target> [DEPS <targets...>])
# One library target per folder: every .cpp under the current source folder.
# A folder with headers only becomes an INTERFACE target.
function(pellucine_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    pellucine_warnings(${target})
    if(PELLUCINE_FUZZ)  # libFuzzer's coverage hooks in our code (the tests need none)
      foreach(source ${sources})
        # clang 14 cannot emit coverage with UBSan for coroutine bodies ("Cannot represent a
        # difference across sections"); those files are sanitized without coverage.
        file(READ "${source}" text)
        if(NOT text MATCHES "co_await|co_return|co_yield")
          set_property(SOURCE "${source}" APPEND PROPERTY COMPILE_OPTIONS -fsanitize=fuzzer-no-link)
        endif()
      endforeach()
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

function(pellucine_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # g++ 12 at -O3 reports overlaps inside libstdc++'s own string concatenation.
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(PELLUCINE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# pellucine_test(<target> [DEPS <targets...>] [TIMEOUT <seconds>])
# One GoogleTest program per test folder; every test gets a time-out.
function(pellucine_test target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  if(PELLUCINE_SANITIZE)  # sanitized code runs a few times slower
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 4")
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    message(STATUS "${target}: no test sources yet")
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gmock)
  pellucine_warnings(${target})
  # A parameterised case is listed by its test name (the index or its generator's name), not
  # by its printed value: printed bytes run to hundreds of characters and hold addresses.
  gtest_discover_tests(${target}
    NO_PRETTY_VALUES
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    DISCOVERY_TIMEOUT 60)
endfunction()

# pellucine_subfolders([PREFIX <name>] [EXCLUDE <folders...>])
# Adds every subfolder that has a CMakeLists.txt. With PREFIX, each subfolder defines
# target <name>_<folder>, and an INTERFACE target <name> links them all.
function(pellucine_subfolders)
  cmake_parse_arguments(ARG "" "PREFIX" "EXCLUDE" ${ARGN})
  file(GLOB dirs LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/*")
  set(targets "")
  foreach(dir ${dirs})
    get_filename_component(name ${dir} NAME)
    if(IS_DIRECTORY ${dir} AND EXISTS "${dir}/CMakeLists.txt" AND NOT name IN_LIST ARG_EXCLUDE)
      add_subdirectory(${name})
      if(ARG_PREFIX)
        list(APPEND targets ${ARG_PREFIX}_${name})
      endif()
    endif()
  endforeach()
  if(ARG_PREFIX)
    add_library(${ARG_PREFIX} INTERFACE)
    target_link_libraries(${ARG_PREFIX} INTERFACE ${targets})
  endif()
endfunction()

# With PELLUCINE_SANITIZE (or PELLUCINE_FUZZ), every target is built with AddressSanitizer and
# UndefinedBehaviorSanitizer; any finding stops the program. With PELLUCINE_FUZZ, our libraries
# also carry libFuzzer's coverage hooks (see pellucine_library). Both need clang.
macro(pellucine_sanitizers)
  if(PELLUCINE_FUZZ)
    set(PELLUCINE_SANITIZE ON)
  endif()
  if(PELLUCINE_SANITIZE)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      message(FATAL_ERROR "PELLUCINE_SANITIZE and PELLUCINE_FUZZ need clang (-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang)")
    endif()
    set(pellucine_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${pellucine_sanitize_flags})
    add_link_options(${pellucine_sanitize_flags})
  endif()
endmacro()

# pellucine_fuzz_target(<name> [DEPS <targets...>])
# The fuzz target fuzz_<name> from <name>.cpp in the current folder, which defines
# LLVMFuzzerTestOneInput. With PELLUCINE_FUZZ it is a libFuzzer program; otherwise it replays
# the files it is given. Either way the test fuzz.<name> replays corpus/<name>/ and
# reproducers/<name>/ beside it.
function(pellucine_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(target fuzz_${name})
  add_executable(${target} "${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp")
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} fuzz_support)
  pellucine_warnings(${target})
  if(PELLUCINE_FUZZ)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${target} PRIVATE fuzz_replay_main)
  endif()
  set(inputs "")
  foreach(kind corpus reproducers)
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${kind}/${name}")
      list(APPEND inputs "${CMAKE_CURRENT_SOURCE_DIR}/${kind}/${name}")
    endif()
  endforeach()
  if(NOT inputs)
    message(FATAL_ERROR "fuzz target ${name} has no corpus/${name}/ or reproducers/${name}/ folder")
  endif()
  # Replays every input once; a big allocation counts as a failure, as it does when fuzzing.
  set(replay_options "")
  if(PELLUCINE_FUZZ)
    set(replay_options -runs=0 -rss_limit_mb=2048 -malloc_limit_mb=512)
  endif()
  add_test(NAME fuzz.${name} COMMAND ${target} ${replay_options} ${inputs})
  set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 120 LABELS fuzz)
endfunction()
