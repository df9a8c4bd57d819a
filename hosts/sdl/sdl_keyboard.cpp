// The keyboard: typed characters and the control keys the program knows go into a queue that
// host_read_key empties oldest first; keys without a character never reach the program, and the
// host's own functions live on them (full screen, releasing the mouse, the screenshot, the
// animation exported as a GIF or an MP4, the help card and the onion skin).
#include <deque>

#include "editor/window/overlays.h"
#include "editor/port/editor_port.h"
#include "hosts/sdl/sdl_host.h"

namespace {

constexpr std::size_t KEY_QUEUE_LIMIT = 256;

std::deque<int> keys;
// The key that closed the help card: its character is dropped too, until the key is let go.
bool swallowing_text = false;
int edit_request = HOST_EDIT_NONE;

void push_key(int c) {
    if (keys.size() < KEY_QUEUE_LIMIT) {
        keys.push_back(c);
    }
}

// The host's own keys; true when the key was one of them.
bool host_key(const SDL_Keysym& key) {
    bool alt = (key.mod & KMOD_ALT) != 0;
    bool ctrl = (key.mod & KMOD_CTRL) != 0;
    if (key.sym == SDLK_F11 || (alt && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER))) {
        video_toggle_fullscreen();
        return true;
    }
    if (ctrl && key.sym == SDLK_F10) {
        input_release_capture();
        return true;
    }
    if (ctrl && key.sym == SDLK_F5) {
        video_save_screenshot();
        return true;
    }
    if (ctrl && (key.sym == SDLK_F6 || key.sym == SDLK_F7)) {
        video_export_animation(key.sym == SDLK_F6 ? ExportKind::gif : ExportKind::mp4);
        return true;
    }
    if (key.sym == SDLK_F1) {
        show_help_card();
        return true;
    }
    if (key.sym == SDLK_F2) {
        cycle_onion_skin();
        video_update_title();
        return true;
    }
    // Undo and redo: the editor takes them between commands only.
    if (ctrl && !alt && (key.sym == SDLK_z || key.sym == SDLK_y)) {
        const bool shift = (key.mod & KMOD_SHIFT) != 0;
        edit_request = key.sym == SDLK_z && !shift ? HOST_EDIT_UNDO : HOST_EDIT_REDO;
        return true;
    }
    return false;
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
    if (swallowing_text) {
        swallowing_text = false;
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
        }
    }
    return any;
}

} // namespace

bool keyboard_key_down(const SDL_Keysym& key) {
    swallowing_text = false;
    if (!modifier_alone(key.sym) && help_card_takes_input()) {
        swallowing_text = true;
        return false;
    }
    return !host_key(key) && control_key(key);
}

void keyboard_key_up() {
    swallowing_text = false;
}

bool keyboard_text(const char* text) {
    return typed_text(text);
}

void keyboard_clear() {
    keys.clear();
    swallowing_text = false;
}

uint64_t host_clock_ms() {
    return static_cast<uint64_t>(host_now_ms());
}

int host_take_edit_request() {
    const int request = edit_request;
    edit_request = HOST_EDIT_NONE;
    return request;
}

int host_read_key() {
    if (keys.empty()) {
        return 0;
    }
    int c = keys.front();
    keys.pop_front();
    return c;
}
