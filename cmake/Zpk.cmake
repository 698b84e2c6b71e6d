# One static library per source directory; its sources are the directory's *.cpp.
function(zpk_library name)
  cmake_parse_arguments(Z "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${Z_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${Z_DEPS})
  endif()
endfunction()

# One GoogleTest binary per test directory; CTest runs each of its tests as
# a test of its own (named Suite.Test), so `ctest -j` spreads a directory's
# slow tests over the cores. The list is read from the binary when CTest
# runs, so a build never runs a test binary.
# TARGET: the binary is pure logic and is also cross-built for the unit's
# processor and run under its emulator; HOST_ONLY names its sources that need
# the host board's processes (the program or a tool run as a child), left out
# of the target's binary.
include(GoogleTest)
#
# Besides, "NAME.order" runs the binary whole, its tests shuffled in three
# fixed orders (seeds 1 to 3, one per repeat), so a test that leans on what an
# earlier one left, or leaves what a later one trips on, fails, and fails
# again on a rerun (--gtest_shuffle --gtest_random_seed=N). ORDER_UNSAFE "WHY"
# keeps the check disabled (CTest lists it as not run) for a binary whose
# fixtures do not restore yet what they change. The sanitizer build leaves the
# order checks out: the plain build runs the same tests in the same orders, and
# three more passes under the sanitizers would find no other fault.
function(zpk_test name)
  cmake_parse_arguments(Z "TARGET" "ORDER_UNSAFE" "DEPS;HOST_ONLY" ${ARGN})
  if(CMAKE_CROSSCOMPILING AND NOT Z_TARGET)
    return()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(CMAKE_CROSSCOMPILING)
    foreach(src ${Z_HOST_ONLY})
      list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endforeach()
  endif()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${Z_DEPS} zpk_testsupport GTest::gtest GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS ${name})
  if(NOT CMAKE_CROSSCOMPILING AND NOT ZPK_SANITIZE)
    add_test(NAME ${name}.order COMMAND ${name} --gtest_shuffle --gtest_random_seed=1 --gtest_repeat=3)
    # A whole binary three times over is among the longest tests: it starts
    # with the board checks, not after the short tests.
    set_tests_properties(${name}.order PROPERTIES TIMEOUT 900 COST 300 LABELS "${name};order")
    if(Z_ORDER_UNSAFE)
      set_tests_properties(${name}.order PROPERTIES DISABLED TRUE)
    endif()
  endif()
  if(CMAKE_CROSSCOMPILING)
    add_dependencies(zpk_target_tests ${name})
  endif()
endfunction()

# A board check: a script run by the system's python (Debian's pyserial and
# pymodbus) against the host build's zpk-board and zpk, on a board root of
# its own. ARGS follow the two programs; PICTURES gives the script a folder
# for the board's pictures; RATE N runs the program's clocks N times faster
# (`zpk-board clock ROOT rate N`, through Board.init()) for a check that
# waits on the program's clock; PROPERTIES are further CTest properties.
function(zpk_board_check name script timeout)
  cmake_parse_arguments(Z "PICTURES" "RATE" "ARGS;ENVIRONMENT;PROPERTIES" ${ARGN})
  if(CMAKE_CROSSCOMPILING OR NOT TARGET zpk OR NOT TARGET zpk-board)
    return()
  endif()
  add_test(NAME ${name}
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/${script}
                   $<TARGET_FILE:zpk-board> $<TARGET_FILE:zpk> ${Z_ARGS})
  set(env ${Z_ENVIRONMENT})
  if(Z_PICTURES)
    list(APPEND env ZPK_PICTURES_DIR=${CMAKE_CURRENT_BINARY_DIR}/pictures)
  endif()
  if(Z_RATE)
    list(APPEND env ZPK_CLOCK_RATE=${Z_RATE})
  endif()
  # The longest checks start first (their time-out stands for their length
  # until CTest has measured them), so the short tests fill the cores around
  # them instead of a long check starting last.
  set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout} COST ${timeout} ${Z_PROPERTIES})
  set_property(TEST ${name} APPEND PROPERTY LABELS board)
  if(env)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
  endif()
endfunction()
