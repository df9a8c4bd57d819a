// The working path of the animation files: a host directory, always ending in '/'.
#pragma once

constexpr int PATH_ROOM = 4096; // the longest path the host takes, with the end mark

struct PathState {
    char path[PATH_ROOM]; // the directory of all animation files, ending in a slash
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
