// Store and Recall: the whole animation written to a file of the working path, and read back in
// place of the animation or after it.
#pragma once

// The base name an empty answer gives.
constexpr const char* DEFAULT_BASE_NAME = "zavotel";

// The body of Store: asks for a name and writes every frame to the path's file of that name. The
// file is written beside the old one and takes its place only when it is whole, so a failure
// leaves the old file as it was; the failure is reported ("create" or "write"), and a Store that
// worked is told in a note. When the path is the directory of the file opened on the command line
// and no file can be created there, the working directory becomes the path and the file is stored
// there, and the note says where it went. Escape leaves the question as "q" does. The working
// table, the workspace, the current frame and the picture are as they were before. Without a frame
// it writes nothing and says how to add one.
void store_file();
// Reads the path's file of this base name (asked for when `name` is empty; a '+' in front
// appends). 0 when the file was opened, -1 (reported as "Can't open file") when it was not, and
// then the animation is untouched; RECALL_ESCAPED when the question was left with Escape, and
// nothing was read. A damaged file is read as far as it goes, and a note says so.
constexpr int RECALL_ESCAPED = 1;
int recall_file(const char* name);
// Called by start-up with the file named on the command line (a host path, absolute or from the
// current directory): its directory becomes the path and the file is recalled and its first
// frame shown. A file that cannot be read leaves the editor empty with "Can't open file".
void recall_start_file(const char* file);

// The s key and the General menu's "Store".
void store_command();
// The r key: asks for a name and recalls that file.
void recall_key();
// The General menu's "Recall": offers the path's files in the picker and recalls the chosen one.
void recall_menu();
