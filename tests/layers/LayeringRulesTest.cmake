# The layering check on small source trees, one case each: the tree, and
# what the check must say about it (nothing, when the tree keeps its rows).
#   cmake -DWORK=<empty folder> -P LayeringRulesTest.cmake
cmake_minimum_required(VERSION 3.25)
set(check ${CMAKE_CURRENT_LIST_DIR}/../../cmake/CheckLayers.cmake)

# Two folders, high/ above low/, as src/README.md's table gives them.
set(two_layers [=[
| folder | what lives there | may include |
|---|---|---|
| `low/` | the bottom; what it holds; and more | no other folder (the C library) |
| `high/` | the top, which names `low` here in passing | `low` |
]=])
# (No semicolons in the texts: they would split the case's list of files.)
set(low_h "#pragma once\n// the bottom\n")
set(high_h "#pragma once\n// the top\n")

set(failures 0)

# case(NAME <name> README <table> EXPECT <regex>|PASSES FILES <path> <text>...)
function(layering_case)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;README;EXPECT" "FILES")
  set(root ${WORK}/${arg_NAME}/src)
  file(REMOVE_RECURSE ${WORK}/${arg_NAME})
  file(WRITE ${root}/README.md "# Source layout\n\n${arg_README}")
  set(files ${arg_FILES})
  while(files)
    list(POP_FRONT files path text)
    file(WRITE ${root}/${path} "${text}")
  endwhile()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${root} -P ${check}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(arg_EXPECT STREQUAL "PASSES")
    set(good FALSE)
    if(status EQUAL 0)
      set(good TRUE)
    endif()
  else()
    set(good FALSE)
    if(NOT status EQUAL 0 AND out MATCHES "${arg_EXPECT}")
      set(good TRUE)
    endif()
  endif()
  if(NOT good)
    message(NOTICE "FAILED ${arg_NAME}: expected ${arg_EXPECT}, got status ${status}:\n${out}")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()

layering_case(NAME allowed README "${two_layers}" EXPECT PASSES FILES
  low/Low.h "${low_h}"
  low/Low.cpp "#include \"low/Low.h\"\n#include \"Local.h\"\n#include <unicode/ucnv.h>\n"
  low/Local.h "#pragma once\n"
  high/High.h "#pragma once\n#include \"low/Low.h\"\n"
  high/High.cpp "#include <vector>\n  #  include \"high/High.h\"\n")

layering_case(NAME upward_include README "${two_layers}"
  EXPECT "src/low/Low\\.cpp:3: #include \"high/High\\.h\": low/ may include no other folder, not high/ \\(the may-include column of src/README\\.md\\)"
  FILES low/Low.h "${low_h}" high/High.h "${high_h}"
  low/Low.cpp "#include \"low/Low.h\"\n// the top's inline function, which needs no library\n#include \"high/High.h\"\n")

layering_case(NAME upward_include_in_header_in_brackets README "${two_layers}"
  EXPECT "src/low/Low\\.h:2: #include <high/High\\.h>: low/ may include no other folder, not high/"
  FILES low/Low.h "#pragma once\n#include <high/High.h>\n" high/High.h "${high_h}")

layering_case(NAME relative_path README "${two_layers}"
  EXPECT "src/low/Low\\.cpp:1: #include \"\\.\\./high/High\\.h\": a path relative to the file \\(name the folder: folder/File\\.h\\)\n"
  FILES low/Low.cpp "#include \"../high/High.h\"\n" high/High.h "${high_h}")

layering_case(NAME no_such_folder README "${two_layers}"
  EXPECT "src/high/High\\.cpp:1: #include \"nowhere/X\\.h\": nowhere/ is no folder of src/"
  FILES high/High.cpp "#include \"nowhere/X.h\"\n")

layering_case(NAME every_fault_named README "${two_layers}"
  EXPECT "src/low/A\\.cpp:2: [^\n]*\nsrc/low/B\\.cpp:1: [^\n]*\n.*2 break\\(s\\) of the layering of src/"
  FILES low/A.cpp "\n#include \"high/High.h\"\n" low/B.cpp "#include \"high/High.h\"\n"
  high/High.h "${high_h}")

layering_case(NAME folder_without_row README "${two_layers}"
  EXPECT "src/extra/: a folder without a row in src/README\\.md's table"
  FILES extra/Extra.cpp "\n" low/Low.h "${low_h}")

layering_case(NAME row_naming_no_folder EXPECT "the row of high/ may include `ghost`, which is no folder"
  README [=[
| `low/` | the bottom | no other folder |
| `high/` | the top | `low`, `ghost` |
]=] FILES low/Low.h "${low_h}")

layering_case(NAME rows_that_loop EXPECT "the may-include rows loop: (mid -> high -> mid|high -> mid -> high)"
  README [=[
| `low/` | the bottom | no other folder |
| `mid/` | between | `low`, `high` |
| `high/` | the top | `mid`, `low` |
]=] FILES low/Low.h "${low_h}")

layering_case(NAME no_table README "no table here\n" EXPECT "no table of folders" FILES low/Low.h "${low_h}")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} layering case(s) failed")
endif()
