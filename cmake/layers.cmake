# The program's folders under trayicon/ are layers: each is one static library, linked only to the
# layer below it, and compiled against an include view that holds its own folder and the folders
# below it and nothing else. An include of a higher folder therefore fails to compile
# ("fatal error: app/log.h: No such file or directory"), and a call into a higher folder fails to
# link in the layer's own test programs.

# tq_link_folder(FOLDER LINK): LINK is a symbolic link to FOLDER, or, where none can be made
# (Windows without developer mode), a copy of FOLDER's headers, made again when one of them
# changes. (COPY_ON_ERROR copies no folder's content before CMake 4.3.)
function(tq_link_folder folder link)
  file(CREATE_LINK ${folder} ${link} RESULT result SYMBOLIC)
  if(NOT result EQUAL 0)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${folder}/*.h)
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${headers})
    file(COPY ${folder}/ DESTINATION ${link} FILES_MATCHING PATTERN "*.h")
  endif()
endfunction()

# tq_add_layer(NAME [BELOW LOWER]): the library tq_NAME for trayicon/NAME. Its include view is
# build/layers/NAME, with a link to each folder the layer may use.
function(tq_add_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "BELOW" "")
  set(folders ${name})
  if(layer_BELOW)
    get_property(lower GLOBAL PROPERTY tq_layer_folders_${layer_BELOW})
    list(APPEND folders ${lower})
  endif()
  set_property(GLOBAL PROPERTY tq_layer_folders_${name} ${folders})

  set(view ${CMAKE_BINARY_DIR}/layers/${name})
  file(REMOVE_RECURSE ${view})
  file(MAKE_DIRECTORY ${view})
  foreach(folder ${folders})
    tq_link_folder(${CMAKE_SOURCE_DIR}/trayicon/${folder} ${view}/${folder})
  endforeach()

  add_library(tq_${name} STATIC)
  target_include_directories(tq_${name} PUBLIC ${view})
  target_link_libraries(tq_${name} PUBLIC tq_warnings)
  if(layer_BELOW)
    target_link_libraries(tq_${name} PUBLIC tq_${layer_BELOW})
  endif()
endfunction()

# The sources of every layer, bottom up, for builds that compile the portable core again with
# other flags (the fuzz targets).
function(tq_layer_sources out)
  set(sources)
  foreach(name ${ARGN})
    get_target_property(layer_sources tq_${name} SOURCES)
    get_target_property(layer_dir tq_${name} SOURCE_DIR)
    foreach(source ${layer_sources})
      if(NOT IS_ABSOLUTE ${source})
        set(source ${layer_dir}/${source})
      endif()
      list(APPEND sources ${source})
    endforeach()
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
