# tq_add_resource_module(TARGET FILE_NAME RC_FILE [DEPENDS FILES...]): a resource-only DLL of the
# sample driver, with no code and no entry point (the loader then calls nothing), built from one
# .rc file and written into the package folder as FILE_NAME.
function(tq_add_resource_module target file_name rc_file)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "DEPENDS")
  add_library(${target} SHARED ${rc_file})
  get_filename_component(base_name ${file_name} NAME_WLE)
  get_filename_component(extension ${file_name} LAST_EXT)
  set_target_properties(${target} PROPERTIES
    LINKER_LANGUAGE C
    PREFIX ""
    OUTPUT_NAME ${base_name}
    SUFFIX ${extension}
    RUNTIME_OUTPUT_DIRECTORY ${TQ_KIT_PACKAGE_DIR})
  if(MSVC)
    target_link_options(${target} PRIVATE /NOENTRY)
  else()
    target_link_options(${target} PRIVATE -nostdlib -Wl,-e,0)
  endif()
  # lld refuses a module without an entry point: GNU ld links it (the clang toolchain names it).
  if(TQ_RESOURCE_MODULE_LINKER)
    target_link_options(${target} PRIVATE -fuse-ld=${TQ_RESOURCE_MODULE_LINKER})
    set_target_properties(${target} PROPERTIES TQ_GNU_LD TRUE)
  endif()
  if(arg_DEPENDS)
    set_source_files_properties(${rc_file} PROPERTIES OBJECT_DEPENDS "${arg_DEPENDS}")
  endif()
endfunction()
