// The working path of the animation files: a host directory, always ending in '/'.
#pragma once

#include <string>

constexpr int PATH_ROOM = 4096; // the longest path the host takes, with the end mark

struct PathState {
    char path[PATH_ROOM]; // the directory of all animation files, ending in a slash
    // The path is the directory of the file named on the command line, not one the user chose:
    // when Store cannot create a file there (a sample opened where the package keeps it), it
    // stores in the working directory instead.
    bool from_start_file;
    // The file last stored or recalled whole, as its name within its directory ("walk.zvt"); ""
    // before any. The window's title names it.
    std::string file_name;
};

extern PathState storage_path;

// Called by reset_program_state: an empty path until start-up records one.
void path_init();
// At start-up, still in text mode: records the current directory as the path, writes the title
// banner and holds it with the inaudible tone.
void init_path();
// The General menu's "Path name": asks for the new path; Escape or an empty answer keeps the path
// (and the drawing) as it was.
void set_path();
// Called wherever a typed path or name is taken: a backslash stands for '/' (paths typed as on the
// old system's disks still work), in place.
void host_path_form(char* text);
