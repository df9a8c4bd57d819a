// The keyboard: every key press goes to the window layer first, whose own keys (the help card,
// the onion skin, screenshots, the export, undo and redo, full screen, letting the mouse go) never
// reach the program. Typed characters and the control keys the program knows go into a queue that
// host_read_key empties oldest first; keys without a character never reach the program.
#include <deque>

#include "editor/port/editor_port.h"
#include "editor/window/window.h"
#include "engine/devices/speaker.h"
#include "hosts/common/wait_loop.h"
#include "hosts/sdl/sdl_host.h"

namespace {

constexpr std::size_t KEY_QUEUE_LIMIT = 256;

struct KeyboardState {
    std::deque<int> keys;
    // The key the window took (one that closed the help card): its character is dropped too,
    // until the key is let go.
    bool swallowing_text = false;
};

KeyboardState keyboard;

void push_key(int c) {
    if (keyboard.keys.size() < KEY_QUEUE_LIMIT) {
        keyboard.keys.push_back(c);
    }
}

// The key in the window layer's terms.
WindowKey window_key_of(SDL_Keycode sym) {
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return window_function_key(sym - SDLK_F1 + 1);
    if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) return WINDOW_KEY_ENTER;
    if (sym == SDLK_UP) return WINDOW_KEY_UP;
    if (sym == SDLK_DOWN) return WINDOW_KEY_DOWN;
    if (sym >= SDLK_a && sym <= SDLK_z) return window_letter_key(static_cast<char>(sym));
    return WINDOW_KEY_OTHER;
}

unsigned window_modifiers_of(Uint16 mod) {
    unsigned modifiers = 0;
    if ((mod & KMOD_CTRL) != 0) modifiers |= WINDOW_CTRL;
    if ((mod & KMOD_SHIFT) != 0) modifiers |= WINDOW_SHIFT;
    if ((mod & KMOD_ALT) != 0) modifiers |= WINDOW_ALT;
    return modifiers;
}

// A modifier pressed alone is no key to the user: it leaves the help card open.
bool modifier_alone(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
        return true;
    default:
        return false;
    }
}

// Keys that give the program a control character; true when one was queued.
bool control_key(const SDL_Keysym& key) {
    bool alt = (key.mod & KMOD_ALT) != 0;
    bool ctrl = (key.mod & KMOD_CTRL) != 0;
    int c = 0;
    switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        c = 13;
        break;
    case SDLK_BACKSPACE:
        c = 8;
        break;
    case SDLK_ESCAPE:
        c = 27;
        break;
    case SDLK_TAB:
        c = 9;
        break;
    default:
        if (ctrl && !alt && key.sym >= SDLK_a && key.sym <= SDLK_z) {
            c = key.sym - SDLK_a + 1;
        }
        break;
    }
    if (c == 0) {
        return false;
    }
    push_key(c);
    return true;
}

// Typed characters: printable ASCII only, and none while Ctrl or the left Alt makes a shortcut of
// the key (AltGr, which some layouts report as Ctrl with the right Alt, still types).
bool typed_text(const char* text) {
    if (keyboard.swallowing_text) {
        keyboard.swallowing_text = false;
        return false;
    }
    SDL_Keymod mod = SDL_GetModState();
    bool altgr = (mod & KMOD_RALT) != 0 || (mod & KMOD_MODE) != 0;
    if ((mod & KMOD_LALT) != 0 || ((mod & KMOD_CTRL) != 0 && !altgr)) {
        return false;
    }
    bool any = false;
    for (const char* p = text; *p != '\0'; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 32 && c <= 126) {
            push_key(c);
            any = true;
        } else if (c >= 0xC0) {
            // The first byte of a character beyond ASCII, which the program cannot take (its
            // font and its prompts hold ASCII alone): the tone of a key it does not know, as
            // for any other, and nothing passed on. The program never sees the key, so it goes
            // on at once.
            wait_host_start_tone(TONE_UNKNOWN_KEY.frequency, TONE_UNKNOWN_KEY.milliseconds());
        }
    }
    return any;
}

} // namespace

bool keyboard_key_down(const SDL_Keysym& key) {
    keyboard.swallowing_text = false;
    if (modifier_alone(key.sym)) return false;
    if (window_key(window_key_of(key.sym), window_modifiers_of(key.mod))) {
        keyboard.swallowing_text = true;
        return false;
    }
    return control_key(key);
}

void keyboard_key_up() {
    keyboard.swallowing_text = false;
}

bool keyboard_text(const char* text) {
    return typed_text(text);
}

void keyboard_clear() {
    keyboard.keys.clear();
    keyboard.swallowing_text = false;
}

uint64_t host_clock_ms() {
    return static_cast<uint64_t>(host_now_ms());
}

int host_read_key() {
    if (keyboard.keys.empty()) {
        return 0;
    }
    int c = keyboard.keys.front();
    keyboard.keys.pop_front();
    return c;
}
