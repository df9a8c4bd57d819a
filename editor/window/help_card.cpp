#include "editor/window/help_card.h"

#include <algorithm>

#include "editor/ui/commands.h"
#include "editor/window/window.h"
#include "engine/devices/video.h"

namespace {

constexpr int CELL = 8;
constexpr int CELL_COLUMNS = SCREEN_IMAGE_WIDTH / CELL; // 80
constexpr int CELL_ROWS = SCREEN_IMAGE_HEIGHT / CELL;   // 25
// The text inside the edge: columns 1 .. 78, rows 1 .. 23.
constexpr int TEXT_COLUMNS = CELL_COLUMNS - 2;
constexpr int COLUMN_GAP = 2;
constexpr int HALF_COLUMNS = (TEXT_COLUMNS - COLUMN_GAP) / 2; // 38
constexpr int KEY_GAP = 2;                                    // between the keys and their words

constexpr uint32_t CARD_PAPER = 0x000080;
constexpr uint32_t CARD_INK = 0xFFFFFF;
constexpr uint32_t CARD_EDGE = 0x5555FF;

constexpr const char* TITLE = " Zavotel: keys and buttons ";
constexpr const char* FOOTER = " Any key or click closes this card ";
constexpr const char* WINDOW_HEADING = "Window keys";
// The buttons, which no table holds: the main loop turns them into commands.
constexpr const char* BUTTON_LINES[] = {
    "Pen mode (P): hold the left button and move. Rubber band (R): each left click",
    "adds a segment, the right button ends the line. Menus: right button, top row.",
};

// How the card writes a key of the command table.
std::string command_key_name(int key) {
    if (key == ' ') return "space";
    return std::string(1, static_cast<char>(key));
}

// Keys written one after the other, three or more in a row of the character set as a range.
std::string join_keys(const std::vector<int>& keys) {
    std::string out;
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t run = i + 1;
        while (run < keys.size() && keys[run] == keys[run - 1] + 1)
            ++run;
        if (!out.empty()) out += ' ';
        if (run - i >= 3) {
            out += command_key_name(keys[i]);
            out += '-';
            out += command_key_name(keys[run - 1]);
        } else {
            for (std::size_t k = i; k < run; ++k) {
                if (k > i) out += ' ';
                out += command_key_name(keys[k]);
            }
        }
        i = run;
    }
    return out;
}

std::vector<HelpCardEntry> build_entries() {
    std::vector<HelpCardEntry> entries;
    int count = 0;
    const CommandRow* rows = command_rows(&count);
    std::vector<int> keys;
    std::string words;
    const auto flush = [&] {
        if (!keys.empty()) entries.push_back({join_keys(keys), words});
        keys.clear();
    };
    for (int i = 0; i < count; ++i) {
        const CommandRow& row = rows[i];
        if (row.key == 0 || row.card == nullptr) continue;
        if (row.card[0] == '\0' && !keys.empty()) {
            keys.push_back(row.key);
            continue;
        }
        flush();
        keys.push_back(row.key);
        words = row.card;
    }
    flush();
    const WindowKeyRow* window_rows = window_key_rows(&count);
    unsigned modifiers_before = 0;
    for (int i = 0; i < count; ++i) {
        const WindowKeyRow& row = window_rows[i];
        if (row.card == nullptr) continue;
        const std::string name = window_key_name(row.key, row.modifiers);
        const bool shared = row.card[0] == '\0' && !entries.empty();
        if (shared && row.modifiers != 0 && row.modifiers == modifiers_before) {
            // A key with the same modifiers as the one before: "Ctrl+Up/Down".
            entries.back().keys += '/';
            entries.back().keys += window_key_name(row.key, 0);
        } else if (shared) {
            entries.back().keys += ' ';
            entries.back().keys += name;
        } else
            entries.push_back({name, row.card});
        modifiers_before = row.modifiers;
    }
    return entries;
}

// A place in a column of the card: an entry, or the heading of the window's keys.
struct Slot {
    const HelpCardEntry* entry; // nullptr: the heading
    bool window;                // one of the window's keys, whose names are longer
};

std::string pad(const std::string& text, std::size_t width) {
    std::string out = text;
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

// The column's lines, at most HALF_COLUMNS wide when the words fit: the words lined up after the
// widest keys of their kind (the command keys, the window's keys) in the column.
std::vector<std::string> column_lines(const std::vector<Slot>& slots) {
    std::size_t key_width[2] = {0, 0};
    for (const Slot& slot : slots)
        if (slot.entry != nullptr)
            key_width[slot.window] = std::max(key_width[slot.window], slot.entry->keys.size());
    std::vector<std::string> lines;
    for (const Slot& slot : slots) {
        if (slot.entry == nullptr)
            lines.emplace_back(WINDOW_HEADING);
        else
            lines.push_back(
                pad(slot.entry->keys, key_width[slot.window] + KEY_GAP).append(slot.entry->words));
    }
    return lines;
}

// The column at which `text` starts when centred on a row of the card.
int centred_start(const std::string& text) {
    return std::max(0, (CELL_COLUMNS - static_cast<int>(text.size())) / 2);
}

std::string centred(const std::string& text) {
    return std::string(static_cast<std::size_t>(centred_start(text)), ' ').append(text);
}

std::vector<std::string> build_lines() {
    const std::vector<HelpCardEntry>& entries = help_card_entries();
    int command_entries = 0;
    int count = 0;
    const CommandRow* rows = command_rows(&count);
    for (int i = 0; i < count; ++i)
        if (rows[i].key != 0 && rows[i].card != nullptr && rows[i].card[0] != '\0')
            ++command_entries;
    // The slots in reading order: the command keys, the heading, the window's keys; the first
    // column takes as many as the text rows below the button lines hold, the second the rest.
    std::vector<Slot> slots;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        if (i == command_entries) slots.push_back({nullptr, true});
        slots.push_back({&entries[static_cast<std::size_t>(i)], i >= command_entries});
    }
    const int button_lines = static_cast<int>(std::size(BUTTON_LINES));
    const int rows_left = CELL_ROWS - 2 - button_lines;
    const int first = std::min<int>(rows_left, static_cast<int>(slots.size()));
    const std::vector<std::string> left =
        column_lines(std::vector<Slot>(slots.begin(), slots.begin() + first));
    const std::vector<std::string> right =
        column_lines(std::vector<Slot>(slots.begin() + first, slots.end()));

    std::vector<std::string> lines;
    lines.push_back(centred(TITLE));
    for (const char* line : BUTTON_LINES) {
        lines.emplace_back(" ");
        lines.back() += line;
    }
    const std::size_t text_rows = std::max(left.size(), right.size());
    for (std::size_t i = 0; i < text_rows; ++i) {
        std::string line(1, ' ');
        line += pad(i < left.size() ? left[i] : "", HALF_COLUMNS + COLUMN_GAP);
        if (i < right.size()) line += right[i];
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        lines.push_back(line);
    }
    while (static_cast<int>(lines.size()) < CELL_ROWS - 1)
        lines.emplace_back();
    lines.push_back(centred(FOOTER));
    return lines;
}

void put_pixel(ScreenImage& image, int x, int y, uint32_t colour) {
    uint8_t* p = &image.rgb[(y * SCREEN_IMAGE_WIDTH + x) * 3];
    p[0] = static_cast<uint8_t>(colour >> 16);
    p[1] = static_cast<uint8_t>(colour >> 8);
    p[2] = static_cast<uint8_t>(colour);
}

// A cell's character in ink on the paper (the paper hides the edge under the title and footer).
void draw_cell(ScreenImage& image, int column, int row, uint8_t c) {
    const uint8_t* glyph = font_glyph(c);
    const int x0 = column * CELL;
    const int y0 = row * CELL;
    for (int gy = 0; gy < CELL; gy++)
        for (int gx = 0; gx < CELL; gx++)
            put_pixel(image, x0 + gx, y0 + gy, (glyph[gy] >> (7 - gx)) & 1 ? CARD_INK : CARD_PAPER);
}

} // namespace

const std::vector<HelpCardEntry>& help_card_entries() {
    static const std::vector<HelpCardEntry> entries = build_entries();
    return entries;
}

const std::vector<std::string>& help_card_lines() {
    static const std::vector<std::string> lines = build_lines();
    return lines;
}

void compose_help_card(ScreenImage& image) {
    // The paper over the whole image, the edge through the middle of the outer cells.
    constexpr int EDGE = CELL / 2;
    constexpr int RIGHT = SCREEN_IMAGE_WIDTH - 1 - EDGE;
    constexpr int BOTTOM = SCREEN_IMAGE_HEIGHT - 1 - EDGE;
    for (int y = 0; y < SCREEN_IMAGE_HEIGHT; y++) {
        for (int x = 0; x < SCREEN_IMAGE_WIDTH; x++) {
            const bool edge = ((y == EDGE || y == BOTTOM) && x >= EDGE && x <= RIGHT) ||
                              ((x == EDGE || x == RIGHT) && y >= EDGE && y <= BOTTOM);
            put_pixel(image, x, y, edge ? CARD_EDGE : CARD_PAPER);
        }
    }
    const std::vector<std::string>& lines = help_card_lines();
    for (int row = 0; row < CELL_ROWS && row < static_cast<int>(lines.size()); row++) {
        const std::string& text = lines[static_cast<std::size_t>(row)];
        // On the edge's rows the title and the footer cover the edge, their spaces too.
        const bool on_edge = row == 0 || row == CELL_ROWS - 1;
        const int from = on_edge ? centred_start(row == 0 ? TITLE : FOOTER) : 0;
        for (int column = from; column < static_cast<int>(text.size()); column++) {
            const char c = text[static_cast<std::size_t>(column)];
            if (c != ' ' || on_edge) draw_cell(image, column, row, static_cast<uint8_t>(c));
        }
    }
}
