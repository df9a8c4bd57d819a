// The keyboard with its one-character look-ahead, and text output at the text cursor.
#include "editor/ui/console.h"

#include <cstdarg>
#include <cstdio>

#include "engine/devices/pointer.h"
#include "engine/devices/video.h"
#include "engine/port/engine_port.h"
#include "editor/port/editor_port.h"

ConsoleState console;

namespace {
constexpr int CONTROL_Z = 26;
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESCAPE = 27;
constexpr int FORMAT_BUFFER = 135;

int wait_for_key() {
    for (;;) {
        // Polling inside the loop lets the host bring in new input while the program waits; 0
        // means no key yet.
        host_poll();
        int c = host_read_key();
        if (c != 0) return c;
    }
}

int take_lookahead() {
    int c = console.lookahead;
    console.lookahead = 0;
    return c;
}
} // namespace

void console_init() {
    console = {};
}

int key_available() {
    poll_input();
    // A key already in the look-ahead stays there until it is read: the next one waits its turn.
    if (console.lookahead == 0) console.lookahead = host_read_key();
    return console.lookahead;
}

int read_key() {
    if (console.lookahead != 0) return take_lookahead();
    return wait_for_key();
}

int read_key_echo() {
    // A key from the look-ahead is not echoed; only one waited for here is written. main_loop_pass
    // calls this after key_available, so command keys leave no character on the screen.
    int c = console.lookahead != 0 ? take_lookahead() : 0;
    if (c == 0) {
        c = wait_for_key();
        write_char(c);
    }
    return c == CONTROL_Z ? -1 : c;
}

void write_char(int c) {
    // The carriage return goes first, so a newline also returns to the left edge.
    if (c == '\n') bios_teletype('\r');
    bios_teletype(static_cast<uint8_t>(c));
}

void write_text(const char* text) {
    for (; *text != '\0'; ++text)
        write_char(static_cast<unsigned char>(*text));
}

void print_formatted(const char* format, ...) {
    char buffer[FORMAT_BUFFER + 1];
    va_list args;
    va_start(args, format);
    // Text beyond 135 characters is cut off; the last byte is kept for the terminator.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    write_text(buffer);
}

int read_line(char* line, int size) {
    if (line == nullptr || size <= 0) return LINE_ESCAPED;
    int length = 0;
    for (;;) {
        const int c = read_key();
        if (c == KEY_ENTER) break;
        if (c == KEY_ESCAPE) {
            line[0] = '\0';
            return LINE_ESCAPED;
        }
        if (c == KEY_BACKSPACE) {
            // Nothing is left to erase, so the cursor must not step back over the prompt.
            if (length == 0) continue;
            --length;
            write_text("\b \b");
            continue;
        }
        // Keeps printable ASCII and reserves a byte for the terminator: size 8 accepts 7
        // characters and ignores further ones.
        if (c < 32 || c > 126 || length >= size - 1) continue;
        line[length++] = static_cast<char>(c);
        write_char(c);
    }
    line[length] = '\0';
    return LINE_ENTERED;
}
