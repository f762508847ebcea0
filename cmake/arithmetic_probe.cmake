# The arithmetic the printed digits rely on, checked when configuring: the
# checks of cmake/arithmetic_probe.cpp compiled and run with the flags the
# build compiles and links with, that is the compiler with what CXX gave
# besides its name (CMAKE_CXX_COMPILER_ARG1), CMAKE_CXX_FLAGS, the flags of
# the build type, and the project's own options (-ffp-contract=off, the
# sanitizers). A flag spelt in a way the regular expression in
# CMakeLists.txt does not know, or one that changes the arithmetic without
# saying "fast" (-fassociative-math, -freciprocal-math, -ffinite-math-only,
# -fno-signed-zeros, -mfpmath=387, -mpc64), fails here, naming each check
# that does not hold.
#
# Included after the project's compile and link options are set, so that
# they take part.

if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(WARNING "The arithmetic of the build is not checked: its programs cannot run here "
                  "(cmake/arithmetic_probe.cpp)")
  return()
endif()

get_directory_property(VUNO_PROBE_COMPILE_OPTIONS COMPILE_OPTIONS)
get_directory_property(VUNO_PROBE_LINK_OPTIONS LINK_OPTIONS)
string(TOUPPER "${CMAKE_BUILD_TYPE}" VUNO_PROBE_CONFIG)
# The flags of the build type (CMAKE_CXX_FLAGS_RELEASE, ...), as the build
# takes them; try_run puts them after CMAKE_CXX_FLAGS and before the
# project's options, in the order of the build's command lines.
set(CMAKE_TRY_COMPILE_CONFIGURATION ${CMAKE_BUILD_TYPE})
string(JOIN " " VUNO_PROBE_FLAGS ${CMAKE_CXX_COMPILER} ${CMAKE_CXX_COMPILER_ARG1} ${CMAKE_CXX_FLAGS}
       ${CMAKE_CXX_FLAGS_${VUNO_PROBE_CONFIG}} ${VUNO_PROBE_COMPILE_OPTIONS})
string(REGEX REPLACE "  +" " " VUNO_PROBE_FLAGS "${VUNO_PROBE_FLAGS}")

try_run(VUNO_ARITHMETIC_RUN VUNO_ARITHMETIC_COMPILED
  ${CMAKE_BINARY_DIR}/CMakeFiles/arithmetic_probe ${CMAKE_CURRENT_LIST_DIR}/arithmetic_probe.cpp
  COMPILE_DEFINITIONS ${VUNO_PROBE_COMPILE_OPTIONS}
  LINK_OPTIONS ${VUNO_PROBE_LINK_OPTIONS}
  COMPILE_OUTPUT_VARIABLE VUNO_PROBE_COMPILE_OUTPUT
  RUN_OUTPUT_VARIABLE VUNO_PROBE_FAILED_CHECKS)
unset(CMAKE_TRY_COMPILE_CONFIGURATION)

if(NOT VUNO_ARITHMETIC_COMPILED)
  message(FATAL_ERROR "The check of the arithmetic (cmake/arithmetic_probe.cpp) does not compile with the "
                      "flags of the build:\n  ${VUNO_PROBE_FLAGS}\n${VUNO_PROBE_COMPILE_OUTPUT}")
endif()
if(VUNO_ARITHMETIC_RUN STREQUAL "FAILED_TO_RUN")
  # Killed before it could say anything: compiled for instructions this CPU
  # lacks (-march=x86-64-v3 on an older one), say. The program built with
  # these flags cannot run here either; it is built all the same.
  string(STRIP "${VUNO_PROBE_FAILED_CHECKS}" VUNO_PROBE_FAILED_CHECKS)
  message(WARNING "The arithmetic of the build is not checked: compiled with the flags of the build, "
                  "the check (cmake/arithmetic_probe.cpp) does not run on this machine "
                  "(${VUNO_PROBE_FAILED_CHECKS}), and neither will the program. The flags:\n"
                  "  ${VUNO_PROBE_FLAGS}")
  return()
endif()
if(NOT VUNO_ARITHMETIC_RUN EQUAL 0)
  string(STRIP "${VUNO_PROBE_FAILED_CHECKS}" VUNO_PROBE_FAILED_CHECKS)
  string(REPLACE "\n" "\n  " VUNO_PROBE_FAILED_CHECKS "${VUNO_PROBE_FAILED_CHECKS}")
  message(FATAL_ERROR "Compiled with the flags of the build, the arithmetic does not hold what the "
                      "program's digits rely on:\n  ${VUNO_PROBE_FAILED_CHECKS}\n"
                      "The flags:\n  ${VUNO_PROBE_FLAGS}\n"
                      "Configure without the flag that changes the arithmetic (fast-math or one of its "
                      "parts, x87 arithmetic, contraction into fused multiply-adds); "
                      "the check is cmake/arithmetic_probe.cpp (exit status ${VUNO_ARITHMETIC_RUN}).")
endif()
message(STATUS "The arithmetic compiled with the flags of the build: binary64 as the program needs it")
