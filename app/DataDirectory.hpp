#pragma once
// Where the game's own data (art/scenes) is read from.
//
// An installed game finds it from where its binary is: the data directory
// relative to the binary's (both set at configure time, GNUInstallDirs), so
// a package unpacked into any root works as it does installed. A binary
// that has no such data beside it (one run from its build tree) reads the
// source tree's art/ instead, unless it was configured without that way out
// (BUBBLES_BUILD_TREE_DATA off: the Debian package's, which names no path of
// the machine it was built on).
#include <filesystem>

std::filesystem::path bubblesDataDirectory();
