// The animation files of a directory: the search, the listing, the picker and deletion.
#pragma once

#include <cstdint>

// What a successful search found: the packed last-change time and date of the old disks'
// directories, the size, and the name.
struct FoundFile {
    uint16_t time;  // hours * 2048 + minutes * 32 + seconds / 2
    uint16_t date;  // (year - 1980) * 512 + month * 32 + day
    uint32_t size;  // bytes, held at the largest 32-bit value
    char name[256]; // the whole name, extension included
    char base[256]; // the name without its ".zvt"
};

struct DirectoryState {
    int searching;   // 0: the next find_file starts a new search; 1: it goes on
    FoundFile found; // the record of the last search
};

extern DirectoryState directory;

// Called by reset_program_state: no search under way.
void directory_init();

// Called by the listing, the picker and the directory player: the next animation file (a name
// ending in ".zvt" in any case) of `path`, in name order; 0 when one was found (in
// directory.found), -1 when there is no further one. Call directory_init or start a new command
// to search again from the first.
int find_file(const char* path);
// Puts the search back to the start.
void restart_search();
// Called by the listing and the picker: one listing line for directory.found.
void print_listing_line();
// The d key: lists the animation files of the path with size, date and time.
void list_directory();
// Called by Recall and Delete: lets the user pick a file of the path from a boxed list; its base
// name into `base` (at most `size` bytes), or an empty string when nothing was chosen. It returns
// with the buttons released (a key typed before the release is dropped).
void pick_file(char* base, int size);
// The General menu's "Delete": picks a file and deletes it after a y/n question.
void delete_file();
// The full host path of the animation file with this base name in the working path. When no file
// has exactly that name but one matches it without regard to case (files copied from the old
// disks have upper-case names), that file's path.
void animation_file_path(const char* base, char* full, int size);
