# The build refuses an include against the layering, even of a header that
# needs no library (which would link): a small tree with low/ below high/ is
# built as src/ is, then built again once low/ includes high/'s inline header.
#   cmake -DWORK=<folder> -DGENERATOR=<generator> -DCXX=<compiler> -P LayeringBuildTest.cmake
cmake_minimum_required(VERSION 3.25)
set(here ${CMAKE_CURRENT_LIST_DIR})
set(src ${WORK}/src)
file(REMOVE_RECURSE ${WORK})
file(WRITE ${src}/README.md [=[
| folder | what lives there | may include |
|---|---|---|
| `low/` | the bottom | no other folder |
| `high/` | the top | `low` |
]=])
file(WRITE ${src}/low/Low.h "#pragma once\nint Low();\n")
file(WRITE ${src}/low/Low.cpp "#include \"low/Low.h\"\nint Low() { return 1; }\n")
file(WRITE ${src}/high/High.h "#pragma once\ninline int High() { return 2; }\n")
file(WRITE ${src}/high/High.cpp "#include \"high/High.h\"\n#include \"low/Low.h\"\nint Both() { return High() + Low(); }\n")

execute_process(COMMAND ${CMAKE_COMMAND} -S ${here}/project -B ${WORK}/build -G ${GENERATOR}
                        -DCMAKE_CXX_COMPILER=${CXX} -DVELISTO_CMAKE_DIR=${here}/../../cmake
                        -DCASE_SOURCES=${src}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the layered tree does not configure:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the layered tree does not build:\n${out}")
endif()

# Upwards, to a header whose inline function needs no library.
file(WRITE ${src}/low/Low.cpp
     "#include \"low/Low.h\"\n#include \"high/High.h\"\nint Low() { return High() - 1; }\n")
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
set(expected "src/low/Low\\.cpp:2: #include \"high/High\\.h\": low/ may include no other folder, not high/")
if(status EQUAL 0 OR NOT out MATCHES "${expected}")
  message(FATAL_ERROR "the include against the layering was built (status ${status}):\n${out}")
endif()
if(out MATCHES "Low\\.cpp\\.o")
  message(FATAL_ERROR "low/Low.cpp was compiled before the check refused it:\n${out}")
endif()
