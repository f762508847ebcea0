# The drawing side of the plots: vuno-plot, a program of its own with Cairo
# (painting, reading PNG), libpng (writing it) and SDL2 (the window). The program vuno links neither: it
# starts vuno-plot at its first plot and hands it the pages over a socket.

# vuno-plot's sources are not part of the program's library.
get_target_property(VUNO_LIBRARY_SOURCES vunolib SOURCES)
list(FILTER VUNO_LIBRARY_SOURCES EXCLUDE REGEX "/src/plot_drawer/")
set_target_properties(vunolib PROPERTIES SOURCES "${VUNO_LIBRARY_SOURCES}")

find_package(PkgConfig REQUIRED)
pkg_check_modules(VUNO_CAIRO REQUIRED IMPORTED_TARGET cairo cairo-ft fontconfig freetype2 libpng)
pkg_check_modules(VUNO_SDL2 REQUIRED IMPORTED_TARGET sdl2)

file(GLOB VUNO_DRAWER_SOURCES CONFIGURE_DEPENDS src/plot_drawer/*.cpp)
add_executable(vuno-plot ${VUNO_DRAWER_SOURCES} src/platform/plot_page.cpp)
target_include_directories(vuno-plot PRIVATE src)
target_link_libraries(vuno-plot PRIVATE PkgConfig::VUNO_CAIRO PkgConfig::VUNO_SDL2)
# The program finds vuno-plot beside itself.
add_dependencies(vuno vuno-plot)

if(TARGET vuno_tests)
  target_compile_definitions(vuno_tests PRIVATE VUNO_PLOT_BINARY="$<TARGET_FILE:vuno-plot>")
  add_dependencies(vuno_tests vuno-plot)
endif()
if(TARGET vuno_bench)
  add_dependencies(vuno_bench vuno-plot)
endif()
