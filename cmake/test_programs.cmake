# How the test programs are defined and run by ctest. In the Windows tree every run goes through the
# cross-compiling emulator (scripts/wine-run) in a Wine session of its own: a copy of the template
# prefix that the fixture test wine_template_setup boots once per run, its own Xvfb display and its
# own wineserver, so that ctest runs the programs side by side.
#
# Labels: native or wine by tree; unit for a program that tests the code in its own process, e2e
# for one that starts the real programs, and what a program adds (reliability, display, ...).

# A Windows tree built on Linux runs its programs under Wine: through the cross-compiling emulator,
# and they see the tree's files through drive Z:. Built on Windows, they run as they are.
if(WIN32 AND NOT CMAKE_HOST_WIN32)
  set(TQ_UNDER_WINE ON)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run)
  endif()
else()
  set(TQ_UNDER_WINE OFF)
endif()

# tq_wine_path(VARIABLE PATH): PATH as the Windows test programs see it: under Wine through drive
# Z:, on Windows as a native path.
function(tq_wine_path variable path)
  if(TQ_UNDER_WINE)
    string(REPLACE "/" "\\" wine_path "Z:${path}")
  else()
    file(TO_NATIVE_PATH "${path}" wine_path)
  endif()
  set(${variable} "${wine_path}" PARENT_SCOPE)
endfunction()

set(TQ_WINE_SESSIONS_DIR ${CMAKE_BINARY_DIR}/wine-sessions)
set(TQ_WINE_TEMPLATE_DIR ${CMAKE_BINARY_DIR}/wine-template)

if(TQ_UNDER_WINE)
  # The template prefix every session copies, booted once per run; and at the end, whatever a test
  # that ctest killed (its time-out) left running.
  add_test(NAME wine_template_setup
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-template ${TQ_WINE_TEMPLATE_DIR})
  add_test(NAME wine_sessions_cleanup
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-sessions-end ${TQ_WINE_SESSIONS_DIR})
  set_tests_properties(wine_template_setup PROPERTIES FIXTURES_SETUP wine LABELS wine TIMEOUT 400)
  set_tests_properties(wine_sessions_cleanup PROPERTIES FIXTURES_CLEANUP wine LABELS wine)
endif()

# tq_test_session(TEST): the ctest test TEST runs Windows programs in a session of its own, copied
# from the run's template.
function(tq_test_session test)
  if(TQ_UNDER_WINE)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
                 "TQ_WINE_SESSION_DIR=${TQ_WINE_SESSIONS_DIR}/${test}"
                 "TQ_WINE_TEMPLATE=${TQ_WINE_TEMPLATE_DIR}/prefix")
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED wine)
  endif()
endfunction()

# tq_add_test(NAME [SHARDS N] [LABELS "L;..."] SOURCES...): one GoogleTest program. ctest runs it as
# the test NAME, or, with SHARDS, as N tests NAME_1of_N ... each running every Nth case (GoogleTest's
# sharding), so that a long program does not hold back a parallel run. Results go to XML, one file
# per run, for the summary of scripts/test. LABELS replace the default "unit". The caller links the
# layer under test, and sets environment and properties with tq_test_env and tq_test_properties,
# which reach every run of the program.
function(tq_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 test "" "SHARDS;LABELS" "")
  add_executable(${name} ${test_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main tq_warnings)
  if(NOT WIN32)
    target_link_libraries(${name} PRIVATE Threads::Threads)
  endif()
  if(NOT test_LABELS)
    set(test_LABELS unit)
  endif()
  if(WIN32)
    list(PREPEND test_LABELS wine)
  else()
    list(PREPEND test_LABELS native)
  endif()
  set(runs)
  if(test_SHARDS)
    foreach(index RANGE 1 ${test_SHARDS})
      set(run ${name}_${index}of${test_SHARDS})
      tq_add_test_run(${name} ${run})
      math(EXPR shard "${index} - 1")
      set_property(TEST ${run} PROPERTY ENVIRONMENT "GTEST_TOTAL_SHARDS=${test_SHARDS}"
                                                    "GTEST_SHARD_INDEX=${shard}")
      list(APPEND runs ${run})
    endforeach()
  else()
    tq_add_test_run(${name} ${name})
    set(runs ${name})
  endif()
  set_tests_properties(${runs} PROPERTIES LABELS "${test_LABELS}")
  set_property(GLOBAL PROPERTY TQ_TEST_RUNS_${name} ${runs})
endfunction()

# tq_add_test_run(PROGRAM TEST [ARGS...]): the ctest test TEST runs the test program PROGRAM with
# ARGS, its results in test-results/TEST.xml.
function(tq_add_test_run program test)
  set(results ${CMAKE_BINARY_DIR}/test-results/${test}.xml)
  if(WIN32)
    tq_wine_path(results ${results})
  endif()
  add_test(NAME ${test} COMMAND ${program} --gtest_output=xml:${results} ${ARGN})
  tq_test_session(${test})
endfunction()

# tq_test_runs(VARIABLE PROGRAM): the ctest tests that run the test program PROGRAM.
function(tq_test_runs variable program)
  get_property(runs GLOBAL PROPERTY TQ_TEST_RUNS_${program})
  if(NOT runs)
    message(FATAL_ERROR "${program} is not a test program of tq_add_test")
  endif()
  set(${variable} ${runs} PARENT_SCOPE)
endfunction()

# tq_test_env(PROGRAM NAME=VALUE...): environment of every run of the test program PROGRAM.
function(tq_test_env program)
  tq_test_runs(runs ${program})
  set_property(TEST ${runs} APPEND PROPERTY ENVIRONMENT ${ARGN})
endfunction()

# tq_test_properties(PROGRAM PROPERTY VALUE...): ctest properties of every run of PROGRAM.
function(tq_test_properties program)
  tq_test_runs(runs ${program})
  set_tests_properties(${runs} PROPERTIES ${ARGN})
endfunction()

# tq_test_wine_file(PROGRAM TARGET FILE VARIABLE): TARGET is built before PROGRAM, whose runs find
# FILE (a path in the build tree) through the environment VARIABLE, as a path under Wine.
function(tq_test_wine_file program target file variable)
  add_dependencies(${program} ${target})
  tq_wine_path(path ${file})
  tq_test_env(${program} "${variable}=${path}")
endfunction()

# tq_add_session_test(PROGRAM NAME [DPI N] [SCHEME S] [ARGS A...]): the Windows test program
# PROGRAM once more, with the arguments A, as the test NAME, in a Wine session whose display is at
# N DPI and in the colours of the scheme S (scripts/wine-run --dpi, --scheme). It has the
# environment, time-out and labels of PROGRAM's first run, the label display, and TQ_EXPECT_DPI and
# TQ_EXPECT_SCHEME, so that it can tell a session that is not what the run is for. Call it after
# everything that sets PROGRAM's environment.
function(tq_add_session_test program name)
  # Sessions of another display exist under Wine only (scripts/wine-session).
  if(NOT TQ_UNDER_WINE)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 2 session "" "DPI;SCHEME" "ARGS")
  set(options)
  set(expected)
  if(session_DPI)
    list(APPEND options --dpi ${session_DPI})
    list(APPEND expected "TQ_EXPECT_DPI=${session_DPI}")
  endif()
  if(session_SCHEME)
    list(APPEND options --scheme ${session_SCHEME})
    list(APPEND expected "TQ_EXPECT_SCHEME=${session_SCHEME}")
  endif()
  tq_test_runs(runs ${program})
  list(GET runs 0 first)
  tq_wine_path(results ${CMAKE_BINARY_DIR}/test-results/${name}.xml)
  add_test(NAME ${name}
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-run ${options} $<TARGET_FILE:${program}>
                   --gtest_output=xml:${results} ${session_ARGS})
  foreach(property ENVIRONMENT TIMEOUT LABELS)
    get_test_property(${first} ${property} value)
    if(value)
      set_property(TEST ${name} PROPERTY ${property} "${value}")
    endif()
  endforeach()
  # The first run's own session and shard are not this one's.
  get_test_property(${name} ENVIRONMENT environment)
  list(FILTER environment EXCLUDE REGEX "^(TQ_WINE_SESSION_DIR|GTEST_TOTAL_SHARDS|GTEST_SHARD_INDEX)=")
  set_property(TEST ${name} PROPERTY ENVIRONMENT ${environment} ${expected})
  set_property(TEST ${name} APPEND PROPERTY LABELS display)
  tq_test_session(${name})
endfunction()

# tq_test_uses_kit(PROGRAM): the program finds the built driver package through TQ_KIT_DIR and is
# built after it.
function(tq_test_uses_kit program)
  tq_wine_path(kit_dir ${CMAKE_BINARY_DIR}/kit/package)
  tq_test_env(${program} "TQ_KIT_DIR=${kit_dir}")
  target_link_libraries(${program} PRIVATE tq_test_support)
  # kit/ is configured after the program's folders; the dependency resolves when generating.
  add_dependencies(${program} kit_package)
endfunction()

# tq_add_e2e_test(NAME [SHARDS N] [LABELS L...] [ENV NAME=VALUE...] [LINK LIB...] SOURCES S...):
# an end-to-end test program. It starts the real trayicon.exe (TQ_TRAYICON_EXE) for the kit's printers,
# with the end-to-end helpers; its labels are e2e and L.
function(tq_add_e2e_test name)
  cmake_parse_arguments(PARSE_ARGV 1 e2e "" "SHARDS" "LABELS;ENV;LINK;SOURCES")
  set(shards)
  if(e2e_SHARDS)
    set(shards SHARDS ${e2e_SHARDS})
  endif()
  set(labels e2e ${e2e_LABELS})
  tq_add_test(${name} ${shards} LABELS "${labels}" ${e2e_SOURCES})
  target_link_libraries(${name} PRIVATE tq_app tq_e2e_instance ${e2e_LINK})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/e2e)
  tq_test_wine_file(${name} trayicon ${CMAKE_BINARY_DIR}/trayicon/trayicon.exe TQ_TRAYICON_EXE)
  if(e2e_ENV)
    tq_test_env(${name} ${e2e_ENV})
  endif()
  tq_test_uses_kit(${name})
  tq_e2e_uses_support(${name})
  # A hang fails the test instead of stopping the run.
  tq_test_properties(${name} TIMEOUT 1200)
endfunction()
