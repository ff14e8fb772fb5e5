# Where the game installs (relative to CMAKE_INSTALL_PREFIX unless given
# absolute): Debian's places for a game, /usr/games for the binary and
# /usr/share/games/bubbles for its data; the desktop entry, icons, metadata
# and man page in the usual share/ folders (GNUInstallDirs).
set(BUBBLES_INSTALL_BINDIR "games" CACHE STRING "Where the game binary is installed")
set(BUBBLES_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/games/bubbles" CACHE STRING "Where the game's data is installed")

# The data directory as seen from the binary's: the installed game finds its
# data from where it runs (app/DataDirectory.hpp).
cmake_path(ABSOLUTE_PATH BUBBLES_INSTALL_BINDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" OUTPUT_VARIABLE _bubbles_bin)
cmake_path(ABSOLUTE_PATH BUBBLES_INSTALL_DATADIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" OUTPUT_VARIABLE _bubbles_data)
file(RELATIVE_PATH BUBBLES_DATA_FROM_BINDIR "${_bubbles_bin}" "${_bubbles_data}")
set(BUBBLES_INSTALL_FULL_BINDIR "${_bubbles_bin}")
set(BUBBLES_INSTALL_FULL_DATADIR "${_bubbles_data}")

# A binary without installed data beside it reads art/ from this source tree
# (one run from its build tree). Off for a package: the binary then names no
# path of the machine it was built on.
option(BUBBLES_BUILD_TREE_DATA "Let a binary without installed data read the source tree's art/" ON)
