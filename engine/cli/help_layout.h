// The help of the programs' command lines (the editor's, the renderer's) in the usual layout: the
// usage line first, then a one-line summary, the description, the options with their
// descriptions wrapped within 80 columns, and the footer (where to report bugs); and the parsing
// that answers help, version and errors, and the whole-number check. Header-only, on
// CLI11, for the programs that parse their command line with it; nothing of the engine's state.
#pragma once

#include <CLI/CLI.hpp>

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <sstream>
#include <string>

// Used by the programs' command lines ahead of a range check: refuses a value that is no whole
// number, so that the message says what is wrong with it ("abc is not a number").
inline const CLI::Validator WHOLE_NUMBER(
    [](std::string& value) -> std::string {
        std::size_t digits = value.size() > 1 && (value[0] == '-' || value[0] == '+') ? 1 : 0;
        if (digits == value.size()) return value + " is not a number";
        for (; digits < value.size(); ++digits)
            if (!std::isdigit(static_cast<unsigned char>(value[digits])))
                return value + " is not a number";
        return "";
    },
    "");

// Every line of the help fits a terminal of this many columns.
constexpr std::size_t HELP_WIDTH = 80;

// `text` broken at spaces into lines of at most `width` characters.
inline std::string wrapped(const std::string& text, std::size_t width) {
    std::istringstream words(text);
    std::string out, line, word;
    while (words >> word) {
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return out + line;
}

// Called by a program's command line for app.formatter(): `summary` is the line under the usage,
// `option_column` where the options' descriptions start.
class HelpLayout : public CLI::Formatter {
  public:
    HelpLayout(const char* summary, std::size_t option_column)
        : summary_(summary), option_column_(option_column) {
        column_width(option_column);
    }
    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override {
        if (mode == CLI::AppFormatMode::Sub) return make_expanded(app);
        return make_usage(app, name) + summary_ + "\n\n" +
               wrapped(app->get_description(), HELP_WIDTH) + "\n" + make_positionals(app) +
               make_groups(app, mode) + "\n" + make_footer(app);
    }
    std::string make_option_desc(const CLI::Option* option) const override {
        return wrapped(option->get_description(), HELP_WIDTH - option_column_);
    }

  private:
    std::string summary_;
    std::size_t option_column_;
};

// Called by a tool's command line to parse it: -1 when the tool goes on; otherwise the exit status,
// after printing the help or the version to standard output (status 0), or after reporting the
// parse error through `usage_error`, which returns the status.
template <typename UsageError>
int parse_or_answer(CLI::App& app, int argc, char** argv, UsageError usage_error) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    } catch (const CLI::CallForVersion& e) {
        std::printf("%s\n", e.what());
        return 0;
    } catch (const CLI::ParseError& e) {
        return usage_error(e.what());
    }
    return -1;
}
