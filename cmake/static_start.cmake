# The layout of the static program, for a start that touches few pages (on
# a virtual machine each page fault of a start costs about as much as the
# whole calculation of a command):
# - relative relocations packed (DT_RELR): the start reads a few hundred
#   bytes of relocations instead of 50 KB;
# - the code of the start and of a usual dive placed together ahead of the
#   rest (cmake/start_order.ld, written by bench/start_order.py).
# Each only where a static PIE linked with it is seen to run; neither
# changes what the program does.
include(CheckCXXSourceRuns)

set(VUNO_START_ORDER ${CMAKE_CURRENT_SOURCE_DIR}/cmake/start_order.ld)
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
