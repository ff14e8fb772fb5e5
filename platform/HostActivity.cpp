/*
 * Keeps the current activity in one file-local pointer, null until set.
 */
#include "platform/HostActivity.hpp"

namespace {
HostActivity* g_current = nullptr;
}

HostActivity* HostActivity::current() { return g_current; }
void HostActivity::setCurrent(HostActivity* activity) { g_current = activity; }
