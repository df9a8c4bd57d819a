// The keyboard, and text written at the text cursor of the screen.
#pragma once

struct ConsoleState {
    int lookahead; // the character key_available saw, or 0
};

extern ConsoleState console;

// Empties the look-ahead.
void console_init();

// Never waits: the character in the look-ahead, or else asks once for a waiting character and
// puts it, or 0, into the look-ahead. A key seen is kept until it is read, so none is lost.
int key_available();
// The look-ahead if set (then cleared), else waits for a key; never echoes.
int read_key();
// The look-ahead if set (cleared, not echoed), else waits for a key and echoes it; control-Z
// gives -1.
int read_key_echo();
// Writes c at the text cursor, which advances; a line feed is written as carriage return and
// line feed.
void write_char(int c);
void write_text(const char* text);
// Formats into a buffer of 135 characters (longer results are cut), then write_text.
void print_formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Called by Store, Recall and Path name: reads a line typed at the keyboard into `line` (at most
// `size` - 1 characters, the rest of a longer line is not taken), echoed at the text cursor.
// Backspace removes the last character; Enter ends the line and is not stored. Escape leaves the
// prompt: `line` is then empty and the result LINE_ESCAPED, else LINE_ENTERED.
constexpr int LINE_ENTERED = 0;
constexpr int LINE_ESCAPED = -1;
int read_line(char* line, int size);
