// The working path of the animation files.
#pragma once

struct PathState {
    char path[256]; // the directory of all animation files, ending in a slash
};

extern PathState storage_path;

// At start-up, still in text mode: records the current directory as the path, writes the title
// banner and holds it with the inaudible tone.
void init_path();
