# Warnings and per-build settings shared by every target of the project.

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
