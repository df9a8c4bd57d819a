#include "tools/svg_path.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// The reader's place in the text.
struct Reader {
    const std::string& text;
    std::size_t at = 0;

    void skip_space() {
        while (at < text.size() && std::strchr(" \t\r\n\f", text[at]) != nullptr && text[at] != 0)
            at++;
    }
    // Spaces, then at most one comma and the spaces after it.
    void skip_separator() {
        skip_space();
        if (at < text.size() && text[at] == ',') {
            at++;
            skip_space();
        }
    }
    bool done() const { return at >= text.size(); }
    // Whether a number may start here (after the separators).
    bool number_ahead() {
        skip_separator();
        if (done()) return false;
        const char c = text[at];
        return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+';
    }
    // A number of the grammar: sign, digits, a point, digits, an exponent. "1.5.5" is 1.5 and .5,
    // "1-2" is 1 and -2.
    bool number(double& value) {
        skip_separator();
        const std::size_t start = at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) at++;
        bool digits = false;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            at++;
            digits = true;
        }
        if (at < text.size() && text[at] == '.') {
            at++;
            while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
                at++;
                digits = true;
            }
        }
        if (!digits) {
            at = start;
            return false;
        }
        if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
            std::size_t e = at + 1;
            if (e < text.size() && (text[e] == '+' || text[e] == '-')) e++;
            if (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) {
                while (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e])))
                    e++;
                at = e;
            }
        }
        value = std::strtod(text.substr(start, at - start).c_str(), nullptr);
        return true;
    }
    // An arc's flag: the one character 0 or 1, which needs no separator after it.
    bool flag(double& value) {
        skip_separator();
        if (done() || (text[at] != '0' && text[at] != '1')) return false;
        value = text[at] == '1' ? 1 : 0;
        at++;
        return true;
    }
};

// How many numbers each command letter takes.
int arguments(char letter) {
    switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'M':
    case 'L':
    case 'T':
        return 2;
    case 'H':
    case 'V':
        return 1;
    case 'S':
    case 'Q':
        return 4;
    case 'C':
        return 6;
    case 'A':
        return 7;
    case 'Z':
        return 0;
    default:
        return -1;
    }
}

} // namespace

PathData read_path_data(const std::string& d) {
    PathData out;
    Reader r{d};
    double x = 0, y = 0;             // the current point
    double start_x = 0, start_y = 0; // the current subpath's start
    // The last control point of a cubic or quadratic command, for S and T.
    double control_x = 0, control_y = 0;
    char previous = 0; // the last command letter run, upper case
    char letter = 0;   // the command letter in force (repeated by bare numbers)
    const auto fail = [&](const std::string& why) {
        out.error = why + " at character " + std::to_string(r.at + 1);
        return out;
    };
    r.skip_space();
    if (r.done()) return out;
    if (std::toupper(static_cast<unsigned char>(d[r.at])) != 'M')
        return fail("the path data does not start with a move");
    for (;;) {
        r.skip_space();
        if (r.done()) break;
        const char c = d[r.at];
        if (std::isalpha(static_cast<unsigned char>(c))) {
            if (arguments(c) < 0) return fail(std::string("unknown command '") + c + "'");
            letter = c;
            r.at++;
        } else if (letter == 0 || std::toupper(static_cast<unsigned char>(letter)) == 'Z') {
            return fail("a number without a command");
        } else if (c == ',') {
            return fail("a comma before a command's numbers");
        }
        const char op = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        const bool relative = letter != op;
        double v[7] = {};
        const int n = arguments(letter);
        for (int i = 0; i < n; i++) {
            const bool is_flag = op == 'A' && (i == 3 || i == 4);
            if (!(is_flag ? r.flag(v[i]) : r.number(v[i])))
                return fail(std::string("command '") + letter + "' lacks a number");
        }
        PathCommand command{};
        const double dx = relative ? x : 0, dy = relative ? y : 0;
        switch (op) {
        case 'M':
            command = {PathOp::move, {v[0] + dx, v[1] + dy}};
            start_x = command.v[0];
            start_y = command.v[1];
            // Numbers after a move's first pair are lines.
            letter = relative ? 'l' : 'L';
            break;
        case 'L':
            command = {PathOp::line, {v[0] + dx, v[1] + dy}};
            break;
        case 'H':
            command = {PathOp::line, {v[0] + dx, y}};
            break;
        case 'V':
            command = {PathOp::line, {x, v[0] + dy}};
            break;
        case 'C':
            command = {PathOp::cubic,
                       {v[0] + dx, v[1] + dy, v[2] + dx, v[3] + dy, v[4] + dx, v[5] + dy}};
            break;
        case 'S': {
            // The first control point is the last one reflected, or the current point.
            const bool after = previous == 'C' || previous == 'S';
            command = {PathOp::cubic,
                       {after ? 2 * x - control_x : x, after ? 2 * y - control_y : y, v[0] + dx,
                        v[1] + dy, v[2] + dx, v[3] + dy}};
            break;
        }
        case 'Q':
            command = {PathOp::quad, {v[0] + dx, v[1] + dy, v[2] + dx, v[3] + dy}};
            break;
        case 'T': {
            const bool after = previous == 'Q' || previous == 'T';
            command = {PathOp::quad,
                       {after ? 2 * x - control_x : x, after ? 2 * y - control_y : y, v[0] + dx,
                        v[1] + dy}};
            break;
        }
        case 'A':
            command = {PathOp::arc, {v[0], v[1], v[2], v[3], v[4], v[5] + dx, v[6] + dy}};
            break;
        case 'Z':
            command = {PathOp::close, {start_x, start_y}};
            break;
        }
        out.commands.push_back(command);
        switch (command.op) {
        case PathOp::cubic:
            control_x = command.v[2];
            control_y = command.v[3];
            x = command.v[4];
            y = command.v[5];
            break;
        case PathOp::quad:
            control_x = command.v[0];
            control_y = command.v[1];
            x = command.v[2];
            y = command.v[3];
            break;
        case PathOp::arc:
            x = command.v[5];
            y = command.v[6];
            break;
        default:
            x = command.v[0];
            y = command.v[1];
            break;
        }
        previous = op;
        // A bare number goes on with the command in force; a letter, a new one.
        if (op != 'Z' && !r.number_ahead()) {
            r.skip_separator();
            if (!r.done() && !std::isalpha(static_cast<unsigned char>(d[r.at])))
                return fail("unexpected character '" + std::string(1, d[r.at]) + "'");
        }
    }
    return out;
}
