#include "engine/services/web/LocalStorage.hpp"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

// Each call catches what the browser throws: in private mode, or with
// storage turned off, merely touching window.localStorage can throw.
EM_JS(int, bubbles_storage_probe, (), {
    try {
        var k = "bubbles-probe";
        window.localStorage.setItem(k, "1");
        window.localStorage.removeItem(k);
        return 1;
    } catch (e) {
        console.warn("localStorage unavailable: " + e);
        return 0;
    }
});

// A malloc'd UTF-8 copy of the item, null when there is none (or on error:
// *failed is then 1).
EM_JS(char*, bubbles_storage_get, (const char* item, int* failed), {
    try {
        var v = window.localStorage.getItem(UTF8ToString(item));
        if (v === null) return 0;
        var n = lengthBytesUTF8(v) + 1;
        var p = _malloc(n);
        stringToUTF8(v, p, n);
        return p;
    } catch (e) {
        HEAP32[failed >> 2] = 1;
        return 0;
    }
});

EM_JS(int, bubbles_storage_set, (const char* item, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(item), UTF8ToString(value));
        return 1;
    } catch (e) {
        console.warn("localStorage refused a write: " + e);
        return 0;
    }
});

namespace Engine {

PrefsSlot localStorageSlot(const std::string& item) {
    PrefsSlot slot;
    slot.describe = "the browser's storage (localStorage '" + item + "')";
    slot.available = bubbles_storage_probe() != 0;
    slot.read = [item]() -> std::optional<std::string> {
        int failed = 0;
        std::unique_ptr<char, decltype(&std::free)> text(bubbles_storage_get(item.c_str(), &failed), &std::free);
        if (!text) return std::nullopt;
        return std::string(text.get());
    };
    slot.write = [item](const std::string& text) { return bubbles_storage_set(item.c_str(), text.c_str()) != 0; };
    slot.sibling = [item](const std::string& suffix) { return localStorageSlot(item + "-" + suffix); };
    return slot;
}

}  // namespace Engine
