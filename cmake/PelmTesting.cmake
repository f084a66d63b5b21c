find_package(GTest REQUIRED)
include(GoogleTest)

# pelm_add_test_suite(<name> SOURCES ... LIBS ...): one GoogleTest executable for one area,
# registered with CTest test by test.
function(pelm_add_test_suite name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PELM_INCLUDE_ROOTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock Threads::Threads)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 600
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# pelm_add_shuffled_streams_run(<name> [EXCLUDE pattern...]): registers the suite's tests a second time,
# prefixed "shuffled_streams.", with the host runtime running the streams in a seeded shuffled order
# (PELM_HOST_STREAM_ORDER), where a missing synchronisation between streams fails. Death tests, which do not
# depend on the order, and the tests matching the gtest patterns after EXCLUDE (sweeps of sizes that add
# time, not orderings) run once.
function(pelm_add_shuffled_streams_run name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  list(PREPEND ARG_EXCLUDE "*DeathTest*")
  list(JOIN ARG_EXCLUDE ":" excluded)
  gtest_discover_tests(${name}
    TEST_PREFIX "shuffled_streams."
    TEST_FILTER "-${excluded}"
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 600 ENVIRONMENT "PELM_HOST_STREAM_ORDER=shuffle:1"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
