#include "tests/random_input.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <unordered_map>
#include <memory>
#include <vector>

#include "engine/devices/display.h"
#include "engine/devices/pointer.h"
#include "engine/devices/raster.h"
#include "engine/devices/video.h"
#include "engine/document/document.h"
#include "engine/document/pool.h"
#include "editor/shell/edit_request.h"
#include "editor/shell/shell.h"
#include "editor/ui/commands.h"
#include "editor/ui/menus.h"
#include "engine/document/history.h"
#include "hosts/headless/headless.h"
#include "editor/port/editor_port.h"
#include "tests/document_check.h"

namespace {

// splitmix64: small, fast, and the same on every platform, so a seed replays anywhere.
struct Random {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool percent(int p) { return below(100) < p; }
};

// One input event as the host receives it.
enum class Kind { motion, move_to, bytes, key, edit };
struct Step {
    Kind kind;
    int a, b, c; // motion: buttons, dx, dy; move_to: x, y, buttons; bytes: count; key: code;
                 // edit: EDIT_UNDO or EDIT_REDO
};

constexpr int KEY_ENTER = 13;
constexpr int KEYS_WAITING_MOST = 6; // more waiting keys than this: only the pointer is fed
constexpr int RECENT_STEPS = 24;     // events listed with a fault
constexpr uint64_t HANG_MS = 600000; // a pass that waits this long for input is a fault
constexpr uint8_t GUARD_PATTERN = 0xA5;

const char* const FILE_NAMES[] = {"a", "anim", "zavotel", "junk", "Big", "x1", "EMPTY", "cut"};

struct Run {
    Random random;
    RandomRunReport report;
    std::deque<Step> pending;
    std::deque<Step> recent;
    uint8_t held = BUTTON_NONE; // the buttons the last packet sent
    bool builder = false;       // a run that builds large drawings
    bool joystick = false;      // a run with a word on the command line: the joystick points
    int stick_x = 100, stick_y = 100;
    std::vector<int> command_keys;
    struct MenuChoice {
        int menu;
        int item;
        bool quits;
    };
    std::vector<MenuChoice> menu_choices;
    bool edit_delivered = false; // an undo or redo was handed in since the last pass
    // The document as it stood at each step of the edit history, taken when the step was made;
    // each state is held here too, so that no later state takes its address.
    struct Seen {
        std::shared_ptr<const DocumentState> state;
        std::string contents;
    };
    std::unordered_map<const void*, Seen> step_contents;
    const void* last_step = nullptr;
    unsigned answers_seen = 0;
};

Run* run = nullptr;

std::string describe(const Step& s) {
    char text[64];
    switch (s.kind) {
    case Kind::motion:
        std::snprintf(text, sizeof text, "packet %02X %+d %+d", s.a, s.b, s.c);
        break;
    case Kind::move_to:
        std::snprintf(text, sizeof text, "move to %d,%d buttons %02X", s.a, s.b, s.c);
        break;
    case Kind::bytes:
        std::snprintf(text, sizeof text, "%d corrupt bytes", s.a);
        break;
    case Kind::edit:
        std::snprintf(text, sizeof text, "%s", s.a == EDIT_UNDO ? "undo" : "redo");
        break;
    case Kind::key:
        std::snprintf(text, sizeof text, "key %d '%c'", s.a, s.a >= 32 && s.a < 127 ? s.a : '?');
        break;
    }
    return text;
}

// Keys typed as junk rarely quit: a run should build up a drawing between restarts.
void push(Kind kind, int a, int b = 0, int c = 0) {
    if (kind == Kind::key && a == 'q' && !run->random.percent(3)) a = 'Q';
    run->pending.push_back({kind, a, b, c});
}
void push_buttons(uint8_t buttons) {
    push(Kind::motion, buttons);
}
void push_keys(const char* text) {
    for (; *text; ++text)
        push(Kind::key, static_cast<unsigned char>(*text));
}
void push_click(int x, int y, uint8_t button) {
    push(Kind::move_to, x, y, BUTTON_NONE);
    push_buttons(button);
    push_buttons(BUTTON_NONE);
}

// Two numbers drawn for one event, x from x_lo..x_hi and y from y_lo..y_hi. Drawn as two
// arguments of one call they would come in the compiler's order, and a seed found with one
// compiler would replay differently with another; here y is always drawn first.
struct Pair {
    int x, y;
};
Pair random_pair(int x_lo, int x_hi, int y_lo, int y_hi) {
    const int y = run->random.between(y_lo, y_hi);
    const int x = run->random.between(x_lo, x_hi);
    return {x, y};
}

// A choice of a menu item as the user makes it: the right button on the menu's band of the bar,
// released, the pointer onto the item's row, a left click.
void plan_menu_choice(int menu, int item) {
    int left = 0, right = 0;
    menu_bar_band(menu, &left, &right);
    if (right > 0) {
        const Pair at = random_pair(left, right, 1, 11);
        push(Kind::move_to, at.x, at.y, BUTTON_NONE);
        push_buttons(BUTTON_RIGHT);
        push_buttons(BUTTON_NONE);
    }
    const MenuGeometry box = menu_geometry(menus.menus[menu], display.display_mode);
    const Pair at = random_pair(box.left + 1, box.right - 1, (item + 1) * 8, (item + 1) * 8 + 7);
    push_click(at.x, at.y, BUTTON_LEFT);
}

void plan_prompt_answer() {
    Random& r = run->random;
    char text[16];
    switch (r.below(9)) {
    case 0: // a typed number
        // The joystick's buttons reach the program only when it reads the pointer, which long
        // runs of drawn frames do not: there large counts would play on for an hour.
        std::snprintf(text, sizeof text, "%d",
                      r.percent(80) ? r.between(0, 20) : r.between(0, run->joystick ? 999 : 99999));
        push_keys(text);
        push(Kind::key, KEY_ENTER);
        break;
    case 1:
        push(Kind::key, KEY_ENTER);
        break;
    case 2: // the slider: motion, then the right button
        for (int i = r.between(1, 4); i > 0; --i) {
            const Pair motion = random_pair(-80, 80, -5, 5);
            push(Kind::motion, BUTTON_NONE, motion.x, motion.y);
        }
        push_buttons(BUTTON_RIGHT);
        push_buttons(BUTTON_NONE);
        break;
    case 3:
        push(Kind::key, "yYnN"[r.below(4)]);
        break;
    case 4: { // a file name
        if (r.percent(10)) push_keys(r.percent(50) ? "\\" : "../");
        push_keys(FILE_NAMES[r.below(sizeof FILE_NAMES / sizeof FILE_NAMES[0])]);
        if (r.percent(20)) push_keys(".zvt");
        if (r.percent(10)) push(Kind::key, 8);
        push(Kind::key, KEY_ENTER);
        break;
    }
    case 5:
        push(Kind::key, r.between(1, 255));
        break;
    case 6:
        push(Kind::key, "\x1b\x1a\x08\t"[r.below(4)]);
        break;
    case 7: // a long line
        for (int i = r.between(20, 90); i > 0; --i)
            push(Kind::key, r.between(33, 126));
        push(Kind::key, KEY_ENTER);
        break;
    default:
        push(Kind::key, r.between('0', '9'));
        break;
    }
}

// Line entry: clicks at random places, then the right button (as the rubber band wants it), or
// the left button held while the pointer moves (as the pen wants it).
void plan_drawing(int most_steps) {
    Random& r = run->random;
    if (r.percent(50)) {
        for (int i = r.between(1, most_steps); i > 0; --i) {
            const Pair at = random_pair(0, 330, 0, 200);
            push_click(at.x, at.y, BUTTON_LEFT);
        }
        push_buttons(BUTTON_RIGHT);
        push_buttons(BUTTON_NONE);
        return;
    }
    push_buttons(BUTTON_LEFT);
    for (int i = r.between(1, most_steps); i > 0; --i) {
        const Pair motion = random_pair(-30, 30, -30, 30);
        push(Kind::motion, BUTTON_LEFT, motion.x, motion.y);
    }
    push_buttons(BUTTON_NONE);
}

bool has_key(int key) {
    for (int k : run->command_keys)
        if (k == key) return true;
    return false;
}

void plan_event() {
    Random& r = run->random;
    int pick = r.below(100);
    if (run->builder) {
        // Long drawings closed into objects and frames, so that the tables reach their limits;
        // the other commands come five times less often.
        if (pick < 40) return plan_drawing(40);
        if (pick < 44) {
            if (r.percent(50) || !has_key('+')) return push(Kind::key, 'z');
            // Frames in bursts, up to the table's limit: Add stores the working drawing and empties
            // it, so each frame gets a stroke of its own first.
            for (int i = r.between(1, 40); i > 0; --i) {
                const Pair at = random_pair(0, 300, 12, 170);
                push(Kind::move_to, at.x, at.y, BUTTON_NONE);
                push_buttons(BUTTON_LEFT);
                for (int m = 0; m < 4; ++m) { // a pass takes in up to two events
                    const Pair motion = random_pair(1, 9, 1, 9);
                    push(Kind::motion, BUTTON_LEFT, motion.x, motion.y);
                }
                push_buttons(BUTTON_NONE);
                push(Kind::key, '+');
            }
            return;
        }
        if (pick >= 62 && pick < 77 && !r.percent(20)) pick = r.below(44);
        if (pick >= 44 && r.percent(60)) return plan_drawing(10);
    }
    if (pick < 28) {
        const bool far = r.percent(10);
        const int reach = far ? 400 : 12;
        const Pair motion = random_pair(-reach, reach, -reach, reach);
        push(Kind::motion, run->held, motion.x, motion.y);
    } else if (pick < 34) {
        const Pair at = random_pair(-20, 340, -20, 220);
        push(Kind::move_to, at.x, at.y, run->held);
    } else if (pick < 44) {
        const int b = r.below(10);
        push_buttons(b < 5 ? BUTTON_NONE : b < 8 ? BUTTON_LEFT : BUTTON_RIGHT);
    } else if (pick < 46) {
        push_buttons(static_cast<uint8_t>(0x80 | r.below(128))); // any code with the sync bit
    } else if (pick < 49) {
        push(Kind::bytes, r.between(1, 7));
    } else if (pick < 62) {
        const int key = run->command_keys[r.below(static_cast<int>(run->command_keys.size()))];
        push(Kind::key, key);
    } else if (pick < 73) {
        const Run::MenuChoice choice =
            run->menu_choices[r.below(static_cast<int>(run->menu_choices.size()))];
        // Large drawings seldom start over: the General menu is where Initialize and Recall are.
        const bool skipped = run->builder && choice.menu == MENU_GENERAL && !r.percent(10);
        if ((!choice.quits || r.percent(3)) && !skipped) plan_menu_choice(choice.menu, choice.item);
    } else if (pick < 77) {
        // A click into whatever pull-down may be open, the shrink menu's among them.
        const int menu = r.below(MENU_COUNT);
        const MenuGeometry box = menu_geometry(menus.menus[menu], display.display_mode);
        const uint8_t button = r.percent(80) ? BUTTON_LEFT : BUTTON_RIGHT;
        const Pair at = random_pair(box.left + 1, box.right - 1, 8, box.bottom - 1);
        push_click(at.x, at.y, button);
    } else if (pick < 89) {
        plan_prompt_answer();
    } else if (pick < 91) {
        // Undo more often than redo, and now and then several at once.
        for (int i = r.percent(20) ? r.between(2, 6) : 1; i > 0; --i)
            push(Kind::edit, r.percent(65) ? EDIT_UNDO : EDIT_REDO);
    } else {
        plan_drawing(6);
    }
}

// The joystick's reading for a step: motion moves the stick, a move puts it there, the two
// buttons stand for the mouse's left and right, and a corrupt packet is a jump anywhere.
void deliver_to_joystick(const Step& s) {
    uint8_t buttons = run->held;
    switch (s.kind) {
    case Kind::motion:
        buttons = static_cast<uint8_t>(s.a);
        run->stick_x += s.b;
        run->stick_y += s.c;
        break;
    case Kind::move_to:
        buttons = static_cast<uint8_t>(s.c);
        run->stick_x = s.a;
        run->stick_y = s.b;
        break;
    case Kind::bytes:
        run->stick_x = run->random.below(316);
        run->stick_y = run->random.below(192);
        break;
    case Kind::key:
        headless_key(s.a);
        return;
    case Kind::edit:
        headless_edit_request(s.a);
        run->edit_delivered = true;
        return;
    }
    run->held = buttons;
    run->stick_x = std::clamp(run->stick_x, 0, 315);
    run->stick_y = std::clamp(run->stick_y, 0, 191);
    headless_joystick(run->stick_x, run->stick_y, buttons == BUTTON_LEFT, buttons == BUTTON_RIGHT);
}

void deliver(const Step& s) {
    if (run->joystick) return deliver_to_joystick(s);
    switch (s.kind) {
    case Kind::motion:
        run->held = static_cast<uint8_t>(s.a);
        headless_mouse_packet(static_cast<uint8_t>(s.a), s.b, s.c);
        break;
    case Kind::move_to:
        run->held = static_cast<uint8_t>(s.c);
        headless_mouse_to(s.a, s.b, static_cast<uint8_t>(s.c));
        break;
    case Kind::bytes: {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < s.a; ++i)
            bytes.push_back(static_cast<uint8_t>(run->random.below(256)));
        headless_mouse_bytes(bytes);
        break;
    }
    case Kind::key:
        headless_key(s.a);
        break;
    case Kind::edit:
        headless_edit_request(s.a);
        run->edit_delivered = true;
        break;
    }
}

// The host's idle call: the next event, one per poll that finds no mouse byte waiting.
void feed() {
    if (run->pending.empty()) plan_event();
    if (run->pending.empty()) return;
    Step s = run->pending.front();
    if (s.kind == Kind::key && headless_keys_waiting() > KEYS_WAITING_MOST) {
        // The program reads no keys now; a button change is what it waits for.
        s = {Kind::motion, run->random.percent(50) ? BUTTON_NONE : BUTTON_RIGHT, 0, 0};
    } else {
        run->pending.pop_front();
    }
    deliver(s);
    run->recent.push_back(s);
    if (run->recent.size() > RECENT_STEPS) run->recent.pop_front();
    run->report.events++;
}

void fill_guards() {
    std::memset(frame_buffers.guard_before, GUARD_PATTERN, FRAME_GUARD_SIZE);
    std::memset(frame_buffers.guard_between, GUARD_PATTERN, FRAME_GUARD_SIZE);
    std::memset(frame_buffers.guard_after, GUARD_PATTERN, FRAME_GUARD_SIZE);
}

bool guard_intact(const uint8_t* zone) {
    for (int i = 0; i < FRAME_GUARD_SIZE; ++i)
        if (zone[i] != GUARD_PATTERN) return false;
    return true;
}

bool within(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

// The checks cheap enough for every pass: the guard zones, the pointer, the cursor, the text
// cursor, the drawing target.
std::string device_fault() {
    if (!guard_intact(frame_buffers.guard_before)) return "written before the screen";
    if (!guard_intact(frame_buffers.guard_between)) return "written between the two buffers";
    if (!guard_intact(frame_buffers.guard_after)) return "written after the off-screen buffer";
    if (pointer.x_limit != 315) return "x limit " + std::to_string(pointer.x_limit);
    // The mouse's position is held to 1..x limit and 1..191, the stick's reading is 0..315, 0..191.
    const int low = run->joystick ? 0 : 1;
    if (!within(pointer.pointer_x, low, pointer.x_limit) || !within(pointer.pointer_y, low, 191))
        return "pointer at " + std::to_string(pointer.pointer_x) + "," +
               std::to_string(pointer.pointer_y);
    if (!within(pointer.packet_index, 0, 4))
        return "packet index " + std::to_string(pointer.packet_index);
    // The cursor may leave the screen in high-resolution mode and after a translation, but never
    // by more than a screen's size.
    if (!within(shell.cursor_x, -320, 639) || !within(shell.cursor_y, -200, 399))
        return "cursor at " + std::to_string(shell.cursor_x) + "," + std::to_string(shell.cursor_y);
    if (shell.grid_size < 1) return "grid size " + std::to_string(shell.grid_size);
    if (!within(shell.fine_level, 0, 5)) return "fine level " + std::to_string(shell.fine_level);
    if (video.text_row >= 25 || video.text_column >= 80) return "text cursor out of the screen";
    if (raster.draw_target != &screen && raster.draw_target != &offscreen_buffer)
        return "drawing into neither frame buffer";
    if (display.display_mode != DISPLAY_MONO && display.display_mode != DISPLAY_COLOUR)
        return "display mode " + std::to_string(display.display_mode);
    return {};
}

// After a pass that undid or redid a step, the document must be the one that stood at the step
// it went to; after a pass that made a step, the document is taken as that step's.
std::string history_fault() {
    const auto& state = history.steps[static_cast<std::size_t>(history.at)].state;
    const void* step = state.get();
    const std::size_t size = history.steps.size();
    // An undo or redo that was done says so in the main loop's answer.
    const EditAnswer& answer = edit_answer();
    const bool moved = answer.number != run->answers_seen &&
                       (answer.text.rfind("undo: ", 0) == 0 || answer.text.rfind("redo: ", 0) == 0);
    run->answers_seen = answer.number;
    const bool made = step != run->last_step;
    run->last_step = step;
    if (!made) return {};
    auto known = run->step_contents.find(step);
    if (moved && known != run->step_contents.end()) {
        run->report.undo_checks++;
        const std::string now = document_contents();
        const std::string& then = known->second.contents;
        if (now == then) return {};
        std::size_t at = 0;
        while (at < now.size() && at < then.size() && now[at] == then[at])
            at++;
        const std::size_t line = now.rfind('\n', at) == std::string::npos ? 0 : now.rfind('\n', at) + 1;
        return "an undo or redo gave another document: " + now.substr(line, 120) + " for " +
               then.substr(line, 120);
    }
    run->step_contents[step] = Run::Seen{state, document_contents()};
    // States the history let go are held by this map alone.
    if (run->step_contents.size() > 2 * size + 64)
        for (auto i = run->step_contents.begin(); i != run->step_contents.end();)
            i = i->second.state.use_count() > 1 ? std::next(i) : run->step_contents.erase(i);
    return {};
}

void collect_commands() {
    int count = 0;
    const CommandRow* rows = command_rows(&count);
    int items[MENU_COUNT] = {};
    const CommandRow* quit_row = find_key_command('q');
    for (int i = 0; i < count; ++i) {
        if (rows[i].key != 0) run->command_keys.push_back(rows[i].key);
        if (rows[i].menu == MENU_NONE) continue;
        const int item = items[rows[i].menu]++;
        if (item < MENU_MAX_ITEMS)
            run->menu_choices.push_back(
                {rows[i].menu, item, quit_row && rows[i].run == quit_row->run});
    }
}

// A few files to recall, list and delete: an empty one and damaged ones.
void put_files() {
    const std::string dir = RANDOM_RUN_DIRECTORY;
    headless_put_file(dir + "EMPTY.ZVT", {});
    std::vector<uint8_t> junk;
    for (int i = run->random.between(1, 3000); i > 0; --i)
        junk.push_back(static_cast<uint8_t>(run->random.below(256)));
    headless_put_file(dir + "junk.zvt", junk);
    headless_put_file(dir + "cut.zvt", {1, 0, 1, 0, 200, 0, 0, 0, 10, 0, 0, 0, 20, 0});
}

std::string with_recent(const std::string& fault) {
    std::string text = fault + " (after event " + std::to_string(run->report.events) + ", pass " +
                       std::to_string(run->report.passes) + "); last events:";
    for (const Step& s : run->recent)
        text += "\n  " + describe(s);
    return text;
}

void start_program() {
    run->pending.clear();
    run->held = BUTTON_NONE;
    run->stick_x = run->stick_y = 100;
    if (run->joystick) headless_joystick(100, 100, false, false);
    start_up(run->joystick ? 2 : 1);
}

} // namespace

RandomRunReport run_random_input(uint64_t seed, long events) {
    Run state;
    state.random.state = seed;
    state.answers_seen = edit_answer().number; // answers of earlier runs are none of this one's
    run = &state;
    collect_commands();
    state.builder = state.random.percent(35);
    state.joystick = state.random.percent(12);
    // One run in four has a small pool, so that allocations fail.
    if (state.random.percent(25))
        pool_set_budget(static_cast<std::size_t>(state.random.between(2, 64)) * 1024);
    state.report.setting = std::string(state.joystick ? "joystick" : "mouse") +
                           (state.builder ? ", large drawings" : ", every command alike") +
                           ", pool of " + std::to_string(pool_budget() / 1024) + " KB";
    headless_make_directory(RANDOM_RUN_DIRECTORY);
    headless_set_current_directory(RANDOM_RUN_DIRECTORY);
    put_files();
    fill_guards();
    headless_when_idle(feed);

    try {
        start_program();
        while (state.report.events < events && state.report.fault.empty()) {
            headless_set_limit(headless_now() + HANG_MS);
            const uint64_t started = headless_now();
            try {
                main_loop_pass();
            } catch (const ProgramEnd&) {
                state.report.restarts++;
                reset_program_state();
                start_program();
                continue;
            }
            state.report.passes++;
            std::string fault = device_fault();
            if (fault.empty()) fault = history_fault();
            // A pass that took more than a poll's time ran a command with loops of its own.
            const bool ran = shell.command != 0 || headless_now() - started > 2 || state.edit_delivered;
            state.edit_delivered = false;
            if (fault.empty() && (ran || state.report.passes % 256 == 0)) {
                state.report.checks++;
                fault = document_fault();
            }
            if (!fault.empty()) state.report.fault = with_recent(fault);
            state.report.most_records =
                std::max<int>(state.report.most_records, doc.workspace.seg_count);
            state.report.most_objects =
                std::max<int>(state.report.most_objects, doc.objects.object_count);
            state.report.most_frames =
                std::max<int>(state.report.most_frames, doc.frames.frame_count);
        }
    } catch (const HeadlessTimeout& timeout) {
        state.report.fault = with_recent(std::string("a command hangs: ") + timeout.what());
    } catch (const std::exception& e) {
        state.report.fault = with_recent(std::string("exception: ") + e.what());
    }
    headless_when_idle({});
    run = nullptr;
    return state.report;
}
