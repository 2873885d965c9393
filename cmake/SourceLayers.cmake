# The layering of src/: which folders the sources of each folder may include,
# read from the "may include" column of src/README.md's table of folders, so
# that the map a newcomer reads is the rule the build keeps. A row is
#   | `folder/` | what lives there | `other`, `another` (any words between) |
# and every word in backticks in its last cell must be a folder with a row.
# A folder's own headers are always allowed; the rows may not loop.

set(_velisto_layers_dir ${CMAKE_CURRENT_LIST_DIR})

# Reads the table of readme: sets <prefix>_FOLDERS (the folders with a row,
# in table order), <prefix>_ORDER (the same, each after those it may include)
# and <prefix>_<folder> (the folders that row names) in the caller's scope.
# Stops with the reason when the table is not a layering.
function(velisto_read_layers readme prefix)
  file(READ "${readme}" text)
  # Semicolons would split CMake's lists; they mean nothing in the rule.
  string(REPLACE ";" "," text "${text}")
  string(REGEX MATCHALL "\n\\| `[a-z_]+/` \\|[^\n]*" rows "${text}")
  set(folders "")
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "^\n\\| `([a-z_]+)/`.*$" "\\1" folder "${row}")
    string(REGEX REPLACE "^.*\\|([^|]*)\\|[ \t]*$" "\\1" cell "${row}")
    string(REGEX MATCHALL "`[^`]*`" words "${cell}")
    list(TRANSFORM words REPLACE "`" "")
    list(REMOVE_ITEM words "${folder}")
    list(APPEND folders ${folder})
    set(row_${folder} ${words})
  endforeach()
  if(NOT folders)
    _velisto_bad_table("${readme}: no table of folders (rows | `folder/` | ... | may include |)")
  endif()
  foreach(folder IN LISTS folders)
    foreach(other IN LISTS row_${folder})
      if(NOT other IN_LIST folders)
        _velisto_bad_table("${readme}: the row of ${folder}/ may include `${other}`, "
                           "which is no folder with a row of its own")
      endif()
    endforeach()
  endforeach()
  _velisto_layer_order("${readme}" "${folders}" order)
  set(${prefix}_FOLDERS ${folders} PARENT_SCOPE)
  set(${prefix}_ORDER ${order} PARENT_SCOPE)
  foreach(folder IN LISTS folders)
    set(${prefix}_${folder} ${row_${folder}} PARENT_SCOPE)
  endforeach()
endfunction()

# Stops with the reason on one line (a fatal error's text would be wrapped).
function(_velisto_bad_table)
  string(CONCAT reason ${ARGN})
  message(NOTICE "${reason}")
  message(FATAL_ERROR "the table of folders is no layering (above)")
endfunction()

# Takes away, round by round, the folders that include none of those left,
# which is the order of the layers; what cannot be taken away holds a loop,
# which the message walks.
function(_velisto_layer_order readme folders out)
  set(left ${folders})
  set(order "")
  while(left)
    set(taken "")
    foreach(folder IN LISTS left)
      set(waits FALSE)
      foreach(other IN LISTS row_${folder})
        if(other IN_LIST left)
          set(waits TRUE)
        endif()
      endforeach()
      if(NOT waits)
        list(APPEND taken ${folder})
      endif()
    endforeach()
    if(NOT taken)
      # Every folder left includes another one left: walk until one repeats.
      list(GET left 0 at)
      set(path "")
      while(NOT at IN_LIST path)
        list(APPEND path ${at})
        foreach(other IN LISTS row_${at})
          if(other IN_LIST left)
            set(at ${other})
            break()
          endif()
        endforeach()
      endwhile()
      list(FIND path ${at} start)
      list(SUBLIST path ${start} -1 loop)
      list(APPEND loop ${at})
      list(JOIN loop " -> " loop)
      _velisto_bad_table("${readme}: the may-include rows loop: ${loop}, "
                         "and no folder may include one that includes it")
    endif()
    list(REMOVE_ITEM left ${taken})
    list(APPEND order ${taken})
  endwhile()
  set(${out} ${order} PARENT_SCOPE)
endfunction()

# Links target, the library of folder, to the libraries of the folders its
# row names (velisto_<folder>, from the rows velisto_layered_libraries
# recorded), and has the includes checked before it is compiled.
function(velisto_link_layers target folder)
  get_property(row GLOBAL PROPERTY velisto_layer_row_${folder})
  foreach(other IN LISTS row)
    target_link_libraries(${target} PUBLIC velisto_${other})
  endforeach()
  add_dependencies(${target} velisto_layering)
endfunction()

# The libraries of the folders below source_dir: velisto_<folder> of the
# sources found in it (but programs' mains, main.cpp and *Main.cpp), linked
# to its row's libraries, for every folder with a row but those named after
# EXCEPT (made elsewhere, with velisto_link_layers); and the step that checks
# every include below source_dir (CheckLayers.cmake), which they wait for.
# The folders are kept in the global property velisto_layer_folders.
function(velisto_layered_libraries source_dir)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXCEPT")
  set(readme ${source_dir}/README.md)
  velisto_read_layers(${readme} layer)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme})
  set_property(GLOBAL PROPERTY velisto_layer_folders ${layer_FOLDERS})
  foreach(folder IN LISTS layer_FOLDERS)
    set_property(GLOBAL PROPERTY velisto_layer_row_${folder} ${layer_${folder}})
  endforeach()

  file(GLOB_RECURSE checked CONFIGURE_DEPENDS ${source_dir}/*.h ${source_dir}/*.cpp)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/layering.checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${source_dir} -P ${_velisto_layers_dir}/CheckLayers.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${checked} ${readme} ${_velisto_layers_dir}/CheckLayers.cmake
            ${_velisto_layers_dir}/SourceLayers.cmake
    COMMENT "Checking every #include against the may-include column of ${readme}"
    VERBATIM)
  add_custom_target(velisto_layering DEPENDS ${stamp})

  foreach(folder IN LISTS layer_ORDER)
    if(folder IN_LIST arg_EXCEPT)
      continue()
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${source_dir}/${folder}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/(main|[A-Za-z]*Main)\\.cpp$")
    add_library(velisto_${folder} STATIC ${sources})
    target_include_directories(velisto_${folder} PUBLIC ${source_dir})
    velisto_link_layers(velisto_${folder} ${folder})
  endforeach()
endfunction()
