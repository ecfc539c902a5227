# vadrel_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [MAIN library])
# One GoogleTest executable per call, registered with CTest test by test. MAIN names a library
# with another main() than the usual one.
include(GoogleTest)

function(vadrel_add_test)
  cmake_parse_arguments(T "" "NAME;MAIN" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_MAIN)
    set(T_MAIN vadrel_test_main)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE vadrel::common GTest::gtest GTest::gmock ${T_MAIN} vadrel_test_support
    ${T_LIBS})
  target_compile_definitions(${T_NAME} PRIVATE
    VADREL_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    VADREL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}")
  endif()
  # Tests that play or record sound share one null sink: they run one at a time.
  if("sound" IN_LIST T_LABELS)
    list(APPEND properties RESOURCE_LOCK vadrel_sound_sink)
  endif()
  # A parameterised test is named by its suite's name generator (see case_names.h), not by a dump
  # of its parameter's bytes.
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${properties})
endfunction()

# vadrel_add_fuzzer(NAME name SOURCES ... LIBS ... [CORPUS dir])
# A libFuzzer target (clang only). The fuzz build instruments and checks every target it builds
# (top-level CMakeLists.txt); this adds the fuzzer's own main. With a corpus, CTest runs it over
# the corpus and briefly beyond it (label "fuzz").
function(vadrel_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  add_dependencies(vadrel_fuzzers ${F_NAME})
  target_link_libraries(${F_NAME} PRIVATE vadrel::common ${F_LIBS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  if(F_CORPUS)
    # New inputs go to a folder of the build; scripts/grow-fuzz-corpus.sh merges into the tree.
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}_corpus)
    file(MAKE_DIRECTORY ${work})
    add_test(NAME ${F_NAME} COMMAND ${F_NAME} -max_total_time=20 -timeout=10 -rss_limit_mb=2048 ${work} ${F_CORPUS})
    set_tests_properties(${F_NAME} PROPERTIES LABELS fuzz)
  endif()
endfunction()
