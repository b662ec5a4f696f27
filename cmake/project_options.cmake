# Warnings and per-build settings shared by every target of the project.

# Warnings are errors with every compiler. GCC and clang take the same set; MSVC's is its own (the
# project has not been built with MSVC).
add_library(tq_warnings INTERFACE)
if(MSVC)
  target_compile_options(tq_warnings INTERFACE /W4 /WX /permissive-)
else()
  target_compile_options(tq_warnings INTERFACE -Wall -Wextra -Wpedantic -Werror -Wshadow
                                               -Wnon-virtual-dtor -Wno-missing-field-initializers)
endif()

option(TQ_FUZZ "Build the libFuzzer targets (clang only)" OFF)

include(${CMAKE_CURRENT_LIST_DIR}/reproducible.cmake)

if(WIN32)
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601
                          WINVER=0x0601)
  # Every program is linked statically so that it needs no DLL beyond the system's.
  if(MINGW)
    add_link_options(-static -static-libgcc -static-libstdc++)
  elseif(MSVC)
    set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
  endif()

  # With clang the debug information is CodeView, for the PDB files of tq_split_debug_info; a
  # module without one keeps none of the static libraries' DWARF either.
  if(MINGW AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-gcodeview>)
    add_link_options($<$<NOT:$<BOOL:$<TARGET_PROPERTY:TQ_SYMBOLS_FILE>>>:-Wl,--strip-debug>)
  endif()

  # GoogleTest built from its sources with the cross toolchain (Debian's by default), or an
  # installed one where there are no sources.
  set(TQ_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources")
  if(EXISTS ${TQ_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(${TQ_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  else()
    find_package(GTest REQUIRED)
  endif()
else()
  find_package(GTest REQUIRED)
  find_package(Threads REQUIRED)
endif()

# tq_split_debug_info(TARGET...): a Windows module ships without its debug information, which lies
# beside it: with clang and lld a PDB file (the module's name with .pdb), which Windows debuggers
# read; with GCC a FILE.debug of DWARF, found by name through a debug link. The DWARF inside the
# module (with clang only that of the static libraries, GCC's C++ library and the C runtime) is
# stripped: Wine reads an image whose sections are not page-aligned in the file wholly into
# private memory, debug sections included, seven megabytes of it for trayicon.exe. The symbols'
# file is the target's property TQ_SYMBOLS_FILE, for install().
function(tq_split_debug_info)
  if(NOT WIN32)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    set(module $<TARGET_FILE:${target}>)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND MINGW)
      target_link_options(${target} PRIVATE -Wl,--pdb=)
      add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_OBJCOPY} --strip-debug ${module} VERBATIM)
      set_target_properties(${target} PROPERTIES TQ_SYMBOLS_FILE
                            $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.pdb)
    elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # GNU objcopy writes a new time stamp into the module unless SOURCE_DATE_EPOCH names one.
      set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${TQ_SOURCE_DATE_EPOCH} ${CMAKE_OBJCOPY})
      add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${objcopy} --only-keep-debug ${module} ${module}.debug
        COMMAND ${objcopy} --strip-debug --add-gnu-debuglink=${module}.debug ${module}
        VERBATIM)
      set_target_properties(${target} PROPERTIES TQ_SYMBOLS_FILE ${module}.debug)
    endif()
  endforeach()
endfunction()
