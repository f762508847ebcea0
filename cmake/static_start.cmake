# The layout of the static program, for a start that touches few pages (on
# a virtual machine each page fault of a start costs about as much as the
# whole calculation of a command):
# - relative relocations packed (DT_RELR): the start reads a few hundred
#   bytes of relocations instead of 50 KB;
# - the code of the start and of a usual dive placed together ahead of the
#   rest (start_order.ld in the build folder, from cmake/start_order.ld.in,
#   written by bench/start_order.py).
# Each only where a static PIE linked with it is seen to run; neither
# changes what the program does.
include(CheckCXXSourceRuns)

separate_arguments(VUNO_ARCHIVE_FLAGS UNIX_COMMAND "${CMAKE_CXX_COMPILER_ARG1} ${CMAKE_CXX_FLAGS}")

# The archive the linker opens for `library` (libm.a, libc.a, ...), found as
# the compiler finds it; empty when it finds none. The linker matches the
# order's patterns against the name of the file as it opened it: a
# symbolic link keeps its own name, but a linker script in the archive's
# place (glibc's libm.a: GROUP ( .../libm-2.36.a .../libmvec.a )) is
# followed to the archive of the same library it names (by its path, as
# glibc's scripts name it).
function(vuno_linked_archive library out)
  set(${out} "" PARENT_SCOPE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${VUNO_ARCHIVE_FLAGS} -print-file-name=${library}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  string(REGEX REPLACE "\\.a$" "" stem "${library}")
  string(REGEX REPLACE "([][+.*?^$()|\\])" "\\\\\\1" stem "${stem}")  # libstdc++ as a pattern
  foreach(depth RANGE 3)
    if(failed OR NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
      return()
    endif()
    file(READ "${path}" magic LIMIT 8 HEX)
    if(magic STREQUAL "213c617263683e0a")  # "!<arch>\n"
      set(${out} "${path}" PARENT_SCOPE)
      return()
    endif()
    file(READ "${path}" script LIMIT 4096)
    string(REGEX MATCH "[^ \t\n()]*/${stem}[-.0-9]*\\.a" path "${script}")
  endforeach()
endfunction()

vuno_linked_archive(libm.a VUNO_LIBM_PATH)
if(VUNO_LIBM_PATH)
  get_filename_component(VUNO_LIBM_ARCHIVE "${VUNO_LIBM_PATH}" NAME)
else()
  set(VUNO_LIBM_ARCHIVE libm.a)
endif()
set(VUNO_START_ORDER ${CMAKE_CURRENT_BINARY_DIR}/start_order.ld)
configure_file(${CMAKE_CURRENT_LIST_DIR}/start_order.ld.in ${VUNO_START_ORDER} @ONLY)

# Whether the libraries linked here hold the objects the order names from
# them: written for another version of the C library, it may name objects
# that are not there, whose place is then left to the rest of the code.
# Said here, since the linker says nothing of a pattern that matches
# nothing.
file(STRINGS ${VUNO_START_ORDER} VUNO_ORDER_LINES REGEX "^ *\\*[^/:*]+\\.a:[^(]+\\(")
set(VUNO_ORDER_ARCHIVES "")
foreach(line IN LISTS VUNO_ORDER_LINES)
  string(REGEX REPLACE "^ *\\*([^:]+):([^(]+)\\(.*" "\\1" archive "${line}")
  string(REGEX REPLACE "^ *\\*([^:]+):([^(]+)\\(.*" "\\2" member "${line}")
  if(NOT archive STREQUAL "libvunolib.a")  # the program's own, always there
    list(APPEND VUNO_ORDER_ARCHIVES ${archive})
    list(APPEND VUNO_ORDER_MEMBERS_${archive} ${member})
  endif()
endforeach()
list(REMOVE_DUPLICATES VUNO_ORDER_ARCHIVES)
set(VUNO_ORDER_UNPLACED "")
set(VUNO_ORDER_PLACED 0)
foreach(archive IN LISTS VUNO_ORDER_ARCHIVES)
  if(archive STREQUAL VUNO_LIBM_ARCHIVE)
    set(path "${VUNO_LIBM_PATH}")
  else()
    vuno_linked_archive(${archive} path)
  endif()
  set(members "")
  if(path)
    get_filename_component(name "${path}" NAME)
    if(name STREQUAL archive)
      execute_process(COMMAND ${CMAKE_AR} t ${path} OUTPUT_VARIABLE members ERROR_QUIET)
      string(REPLACE "\n" ";" members "${members}")
    endif()
  endif()
  set(missing "")
  foreach(member IN LISTS VUNO_ORDER_MEMBERS_${archive})
    if(member IN_LIST members)
      math(EXPR VUNO_ORDER_PLACED "${VUNO_ORDER_PLACED} + 1")
    else()
      list(APPEND missing ${member})
    endif()
  endforeach()
  if(missing)
    list(LENGTH missing count)
    list(JOIN missing " " missing)
    if(NOT path)
      set(where "no ${archive} is found")
    elseif(NOT name STREQUAL archive)
      set(where "the linker opens ${path} instead")
    else()
      set(where "not in ${path}")
    endif()
    string(APPEND VUNO_ORDER_UNPLACED "\n  ${archive}: ${count} (${where}): ${missing}")
  endif()
endforeach()
if(VUNO_ORDER_UNPLACED)
  message(WARNING "The start order (cmake/start_order.ld.in) names objects the libraries linked here do not "
                  "hold; their code is not placed at the start (the program does the same, its start may "
                  "touch more pages). python3 bench/start_order.py writes the order for these libraries."
                  "${VUNO_ORDER_UNPLACED}")
else()
  message(STATUS "The start order: all ${VUNO_ORDER_PLACED} objects it names from the C and compiler "
                 "libraries are linked here (libm: ${VUNO_LIBM_ARCHIVE})")
endif()
# A program whose pointer table is relocated at its start.
set(VUNO_RELOCATED_SOURCE "
static const char* const names[] = {\"a\", \"b\"};
int main(int argc, char**) { return names[argc][0] == 'b' ? 0 : 1; }
")

set(CMAKE_REQUIRED_FLAGS -fPIE)
set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie -Wl,-z,pack-relative-relocs)
check_cxx_source_runs("${VUNO_RELOCATED_SOURCE}" VUNO_PACKED_RELOCATIONS)
set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie -Wl,-T,${VUNO_START_ORDER})
check_cxx_source_runs("${VUNO_RELOCATED_SOURCE}" VUNO_START_ORDER_LINKS)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)

if(VUNO_PACKED_RELOCATIONS)
  target_link_options(vuno PRIVATE -Wl,-z,pack-relative-relocs)
endif()
if(VUNO_START_ORDER_LINKS)
  target_link_options(vuno PRIVATE -Wl,-T,${VUNO_START_ORDER})
  set_property(TARGET vuno APPEND PROPERTY LINK_DEPENDS ${VUNO_START_ORDER})
endif()
