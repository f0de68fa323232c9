set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_INSTALL_RPATH "$ORIGIN")
# A build finds its libraries relative to itself, so that no path of the tree is in its binaries.
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()

# Options are given as designated initialisers that name only what differs from the default.
add_compile_options(-Wall -Wextra -Wno-missing-field-initializers)
# A source's name in the code is the same wherever the tree lies and however the compiler was given it (a
# compiler cache may give it relative to the build directory), so that a build's code, and what it costs, does
# not depend on the directory.
file(RELATIVE_PATH sourceFromBuild ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
string(REGEX REPLACE "/+$" "" sourceFromBuild "${sourceFromBuild}")
add_compile_options(-fno-semantic-interposition -fno-plt -fmacro-prefix-map=${sourceFromBuild}/=
                    -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)

# A road runs more code than a core's first-level instruction cache holds, so the code is packed: functions,
# loops and the targets of jumps take no padding, and each cache line holds as many instructions as it can.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-falign-functions=1 -falign-jumps=1 -falign-loops=1)
endif()

find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE})
endif()

# Each function has a section of its own, so that the linker can lay out the code that the roads run together.
add_compile_options(-ffunction-sections)

find_program(LLD ld.lld)
if(LLD)
  add_link_options(-fuse-ld=lld)
  # The functions that the bench's timed steps run lie at the start of each binary's code, in the order of
  # cmake/HotCode.order (tools/hot-code makes it from the bench's counted loops), and that code begins a page.
  # A road's code so takes a few stretches that share out the sets of a first-level instruction cache
  # evenly, and it takes the same sets whatever else the binary holds. A function that the list names and
  # a build lacks is passed over; one that it does not name lies after the listed ones.
  set(VORN_HOT_CODE ${PROJECT_SOURCE_DIR}/cmake/HotCode.order)
  add_link_options(LINKER:--symbol-ordering-file=${VORN_HOT_CODE} LINKER:--no-warn-symbol-ordering
                   LINKER:-z,separate-code)
endif()
