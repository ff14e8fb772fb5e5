# The browser build (emscripten): what stands in for the desktop's system
# libraries. Debian's emscripten brings no ports and cannot fetch any, so
# - SDL2 is our own build of Debian's SDL2 source (scripts/web-sdl.sh), found
#   at BUBBLES_WEB_SDL2 (its install prefix);
# - the header-only libraries (nlohmann::json, stb) are Debian's headers,
#   reached through a folder of links that holds only them: putting
#   /usr/include itself on the path would mix the host's C library headers
#   into the browser's;
# - FreeType, libpng, SQLite and libcurl have no browser build: the web
#   services and the pre-drawn letters take their place (web/README.md).
set(BUBBLES_WEB_SDL2 "$ENV{HOME}/.cache/bubbles-web/sdl2" CACHE PATH "SDL2 built for the browser (scripts/web-sdl.sh)")
set(BUBBLES_WEB_ASSETS "" CACHE PATH "What the native tools made for the browser build: letters/, icons/ (scripts/web.sh)")

find_package(SDL2 REQUIRED CONFIG PATHS "${BUBBLES_WEB_SDL2}" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

set(web_headers "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${web_headers}")
foreach(dir nlohmann stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "web: /usr/include/${dir} is missing (apt-get install nlohmann-json3-dev libstb-dev)")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${web_headers}/${dir}" SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${web_headers}")
add_library(bubbles_web_stb INTERFACE)
target_include_directories(bubbles_web_stb INTERFACE "${web_headers}")

# C++ exceptions as on the desktop: a page hook's failure is caught and
# logged (shell/PageEffectsManager), not an abort of the whole page.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Emscripten's link step runs its JavaScript tools on node; Debian keeps
# their modules (acorn) in /usr/share/nodejs, which a node from elsewhere
# (nodesource) does not search by itself.
if(EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()
