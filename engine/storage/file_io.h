// Whole files over the host's file services: a file written in the place of another so that it is
// either the old file or the whole new one, never a mix, and a file read whole at once. Every
// failure keeps the system's reason for it, for the message that names the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The longest path the helper takes, with the end mark.
constexpr int FILE_PATH_ROOM = 4096;
constexpr int FILE_REASON_ROOM = 256;

// Why the last operation on a file failed, in the system's words ("Permission denied"); empty
// while nothing failed.
struct FileFailure {
    char reason[FILE_REASON_ROOM];
};

// A file being written in the place of `target`: the new bytes go to a file beside it, which
// takes the target's place only when they are all on the disk. A symbolic link named as the
// target stays a link: the file it leads to is the one replaced.
struct FileWrite {
    int file; // the file beside, -1 when none is open
    char target[FILE_PATH_ROOM];
    char temp[FILE_PATH_ROOM];
    FileFailure failure;
};

// Called by Store and by file_write_whole: starts writing in the place of `path`. -1 (with the
// reason) when the file cannot be created there: the directory refuses it, or `path` names
// something that is no regular file or that the user may not write. Nothing is changed then.
int file_write_begin(FileWrite& write, const char* path);
// Called by Store for each part of the data, in order; -1 with the reason when a write fails, and
// then the file beside is gone and the target as it was.
int file_write_part(FileWrite& write, const void* data, std::size_t size);
// Called by Store when it cannot go on (no memory for its buffer): the file beside is removed, the
// target is as it was, and `reason` is the failure's.
void file_write_abandon(FileWrite& write, const char* reason);
// Called by Store after the last part: puts the data on the disk, renames the file beside into the
// target's place and removes what earlier writes that were cut off left behind. -1 with the
// reason when any step fails, and then the target is as it was.
int file_write_end(FileWrite& write);

// Called by the tools: writes `size` bytes as the file `path` by the three steps above. 0, or -1
// with the reason in `failure`.
int file_write_whole(const char* path, const void* data, std::size_t size, FileFailure& failure);

// A file being read a part at a time.
struct FileRead {
    int file;         // -1 when none is open
    std::size_t left; // the bytes still to read, as the file's size and the limit say
    FileFailure failure;
};
// Called by Recall: opens the regular file `path` to read at most `limit` of its bytes. 0, or -1
// with the reason (the file cannot be opened or is no regular file).
int file_read_begin(FileRead& read, const char* path, std::size_t limit);
// Called by Recall for each part: up to `room` bytes of what is left into `data`, fewer only at
// the end (a file that shrank meanwhile ends there); the count, 0 at the end, or -1 with the
// reason.
long long file_read_part(FileRead& read, void* data, std::size_t room);
// Called by Recall after the last part or a failure: closes the file.
void file_read_end(FileRead& read);

// Called by the tools: the bytes of the regular file `path`, at most `limit` of them,
// into `bytes`, in one read sized from the file. 0, or -1 with the reason in `failure` (the file
// cannot be opened, is no regular file, or cannot be read).
int file_read_whole(const char* path, std::size_t limit, std::vector<uint8_t>& bytes,
                    FileFailure& failure);
