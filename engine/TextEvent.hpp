#pragma once
// Typed text as the scene receives it from a backend: what the keyboard and
// the system's input method made of the keys pressed (a letter with its
// case and accent, a composed character, an emoji), in UTF-8. Apart from the
// key events: the same keystroke may give a key (KeyEvent, for controls)
// and text (for a name being typed); only a behaviour that asked for text
// input reads the text.
//
// A backend delivers text only while the scene wants it
// (Scene::wantTextInput): a window system keeps its input method off
// otherwise, and nothing is typed by accident.
//
// One event holds at most MAX_BYTES bytes, so the queue needs no allocation
// in play; a longer text is split into several events, never inside a
// character (Scene::queueText). The bytes are whatever the system sent:
// readers check them (valid UTF-8, no control characters) themselves.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Engine {

struct TextEvent {
    // SDL's text event carries up to 31 bytes and a terminating zero.
    static constexpr std::size_t MAX_BYTES = 31;

    std::array<char, MAX_BYTES> bytes{};
    std::uint8_t size = 0;
    // How many of the frame's key events came before this text: keys and
    // text reach the listeners in the order they were typed.
    std::uint32_t afterKeys = 0;

    std::string_view text() const { return {bytes.data(), size}; }

    // The longest head of text that fits one event and does not end inside a
    // UTF-8 sequence (a text of nothing but continuation bytes is cut at
    // MAX_BYTES: malformed either way). Its length in bytes.
    static std::size_t headLength(std::string_view text) {
        if (text.size() <= MAX_BYTES) return text.size();
        std::size_t cut = MAX_BYTES;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u) --cut;
        return cut == 0 ? MAX_BYTES : cut;
    }
};

}  // namespace Engine
