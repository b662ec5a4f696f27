# Warnings, test helpers and per-build settings shared by every target of the project.

add_library(tq_warnings INTERFACE)
target_compile_options(tq_warnings INTERFACE -Wall -Wextra -Wpedantic -Werror -Wshadow
                                             -Wnon-virtual-dtor -Wno-missing-field-initializers)

option(TQ_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(WIN32)
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601
                          WINVER=0x0601)
  # Every program is linked statically so that it needs no DLL beyond the system's.
  add_link_options(-static -static-libgcc -static-libstdc++)

  # GoogleTest built from Debian's sources with the cross toolchain.
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
  find_package(Threads REQUIRED)
endif()

# tq_add_test(NAME SOURCES...): one GoogleTest program, run by ctest (under Wine in the Windows
# tree, through the cross-compiling emulator). Results go to XML for the summary of scripts/test.
# The caller links the layer under test.
function(tq_add_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main tq_warnings)
  if(NOT WIN32)
    target_link_libraries(${name} PRIVATE Threads::Threads)
  endif()
  # Wine sees the build folder through drive Z:.
  set(results ${CMAKE_BINARY_DIR}/test-results/${name}.xml)
  if(WIN32)
    set(results Z:${results})
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_output=xml:${results})
endfunction()

# tq_add_session_test(TEST NAME [DPI N] [SCHEME S] [ARGS A...]): the Windows test program TEST
# once more, with the arguments A, as the test NAME, in a Wine session of its own whose display is
# at N DPI and in the colours of the scheme S (scripts/wine-run --dpi, --scheme). It has TEST's
# environment and TQ_EXPECT_DPI and TQ_EXPECT_SCHEME, so that it can tell a session that is not
# what the run is for. Call it after everything that sets TEST's environment.
function(tq_add_session_test test name)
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
  add_test(NAME ${name}
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-run ${options} $<TARGET_FILE:${test}>
                   --gtest_output=xml:Z:${CMAKE_BINARY_DIR}/test-results/${name}.xml
                   ${session_ARGS})
  get_test_property(${test} ENVIRONMENT environment)
  if(environment)
    set_property(TEST ${name} PROPERTY ENVIRONMENT ${environment})
  endif()
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${expected})
  get_test_property(${test} TIMEOUT timeout)
  if(timeout)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout})
  endif()
endfunction()

# tq_test_uses_kit(TEST): the test finds the built driver package through TQ_KIT_DIR and is built
# after it.
function(tq_test_uses_kit name)
  set(kit_dir "Z:${CMAKE_BINARY_DIR}/kit/package")
  string(REPLACE "/" "\\" kit_dir "${kit_dir}")
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "TQ_KIT_DIR=${kit_dir}")
  target_link_libraries(${name} PRIVATE tq_test_support)
  # kit/ is configured after the program's folders; the dependency resolves when generating.
  add_dependencies(${name} kit_package)
endfunction()

# tq_split_debug_info(TARGET...): a Windows module ships without its debug information, which moves
# beside it into FILE.debug (found by name through a debug link). Wine reads an image whose sections
# are not page-aligned in the file wholly into private memory, debug sections included: seven
# megabytes of it for trayicon.exe.
function(tq_split_debug_info)
  if(NOT WIN32)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}>
              $<TARGET_FILE:${target}>.debug
      COMMAND ${CMAKE_OBJCOPY} --strip-debug --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug
              $<TARGET_FILE:${target}>
      VERBATIM)
  endforeach()
endfunction()
