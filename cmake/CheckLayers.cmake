# Checks every #include of the sources below SOURCE_DIR against the layering
# of SOURCE_DIR/README.md (SourceLayers.cmake) and fails, naming each file,
# line and rule broken, when one includes a folder its row does not name.
# Linking cannot refuse such an include when the header needs no library, so
# the build runs this before it compiles any folder's library.
#   cmake -DSOURCE_DIR=<src> -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/SourceLayers.cmake)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<src> -P CheckLayers.cmake")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
get_filename_component(shown_root "${SOURCE_DIR}" NAME)
set(readme "${SOURCE_DIR}/README.md")
velisto_read_layers("${readme}" layer)

set(faults "")

# Every folder of sources is in the table, or its includes would go unchecked.
file(GLOB entries LIST_DIRECTORIES true "${SOURCE_DIR}/*")
foreach(entry IN LISTS entries)
  get_filename_component(name "${entry}" NAME)
  if(IS_DIRECTORY "${entry}" AND NOT name IN_LIST layer_FOLDERS)
    string(CONCAT fault "${shown_root}/${name}/: a folder without a row in "
                        "${shown_root}/README.md's table, so nothing says what it may include")
    list(APPEND faults "${fault}")
  endif()
endforeach()

# The line number of the first line of file that is line.
function(_velisto_line_of file line out)
  file(READ "${file}" text)
  string(FIND "${text}" "${line}" at)
  string(SUBSTRING "${text}" 0 ${at} before)
  string(REGEX MATCHALL "\n" breaks "${before}")
  list(LENGTH breaks count)
  math(EXPR number "${count} + 1")
  set(${out} ${number} PARENT_SCOPE)
endfunction()

foreach(folder IN LISTS layer_FOLDERS)
  set(allowed ${layer_${folder}})
  list(JOIN allowed ", " allowed_words)
  if(NOT allowed_words)
    set(allowed_words "no other folder")
  endif()
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*/")
    foreach(include IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]*)[\">].*$" "\\1;\\2" parts
                           "${include}")
      list(GET parts 0 quote)
      list(GET parts 1 path)
      string(REGEX REPLACE "/.*$" "" first "${path}")
      set(fault "")
      if(first IN_LIST layer_FOLDERS)
        if(NOT first STREQUAL folder AND NOT first IN_LIST allowed)
          string(CONCAT fault "${folder}/ may include ${allowed_words}, not ${first}/ "
                              "(the may-include column of ${shown_root}/README.md)")
        endif()
      elseif(quote STREQUAL "\"")
        if(first STREQUAL ".." OR first STREQUAL ".")
          set(fault "a path relative to the file (name the folder: folder/File.h)")
        else()
          set(fault "${first}/ is no folder of ${shown_root}/ (a system header goes in <>)")
        endif()
      endif()
      if(fault)
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
        _velisto_line_of("${source}" "${include}" number)
        string(STRIP "${include}" written)
        list(APPEND faults "${shown_root}/${shown}:${number}: ${written}: ${fault}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  foreach(fault IN LISTS faults)
    message(NOTICE "${fault}")
  endforeach()
  list(LENGTH faults count)
  message(FATAL_ERROR "${count} break(s) of the layering of ${shown_root}/ (above)")
endif()
