# The same sources give the same bytes in any folder: every module's time stamp is the last
# commit's (SOURCE_DATE_EPOCH when it is set), and no path of the source or build folder reaches a
# module or its symbols. scripts/check-reproducible compares two builds.

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(TQ_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  find_package(Git QUIET)
  set(TQ_SOURCE_DATE_EPOCH 0)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE commit_time
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE git_result)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --absolute-git-dir
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE git_dir
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(git_result EQUAL 0 AND commit_time)
      set(TQ_SOURCE_DATE_EPOCH ${commit_time})
    endif()
    # A new commit configures the tree again, and so gives its time stamp.
    if(EXISTS ${git_dir}/logs/HEAD)
      set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                   ${git_dir}/logs/HEAD)
    endif()
  endif()
endif()

set(code "$<COMPILE_LANGUAGE:C,CXX>")
if(WIN32 AND MINGW AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # The sources by their relative paths (compile-relative, below). lld writes the time stamp it is
  # given, names the PDB by its file name alone in the module, and makes the objects' and sources'
  # relative paths absolute under C:\src, as if the sources lay there. (Modules that GNU ld links,
  # TQ_GNU_LD, take the time stamp from SOURCE_DATE_EPOCH, below.)
  add_compile_options($<${code}:-ffile-compilation-dir=.>)
  file(RELATIVE_PATH build_from_source ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  string(REPLACE "/" "\\" build_from_source "${build_from_source}")
  set(lld "$<NOT:$<BOOL:$<TARGET_PROPERTY:TQ_GNU_LD>>>")
  add_link_options($<${lld}:-Wl,--Xlink=/timestamp:${TQ_SOURCE_DATE_EPOCH}>
                   $<${lld}:-Wl,--Xlink=/pdbaltpath:%_PDB%>
                   "$<${lld}:-Wl,--Xlink=/pdbsourcepath:C:\\src\\${build_from_source}>")
  if(NOT CMAKE_HOST_WIN32)
    foreach(lang C CXX)
      set(CMAKE_${lang}_COMPILER_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/compile-relative
          ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
    endforeach()
  endif()
elseif(WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC writes the folders' paths mapped.
  add_compile_options($<${code}:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>
                      $<${code}:-ffile-prefix-map=${PROJECT_BINARY_DIR}=build>)
endif()
if(MINGW)
  # GNU ld takes the time stamp from SOURCE_DATE_EPOCH.
  foreach(lang C CXX)
    set(CMAKE_${lang}_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env
        SOURCE_DATE_EPOCH=${TQ_SOURCE_DATE_EPOCH})
  endforeach()
endif()
