# vadrel_add_test(NAME name SOURCES ... LIBS ... [LABELS ...])
# One GoogleTest executable per call, registered with CTest test by test.
include(GoogleTest)

function(vadrel_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE vadrel::common GTest::gtest GTest::gmock vadrel_test_main ${T_LIBS})
  target_compile_definitions(${T_NAME} PRIVATE
    VADREL_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    VADREL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${T_LABELS}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
