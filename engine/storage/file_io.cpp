/*
 * Replaces and reads files through the host's file services, giving -1 on failure and leaving the
 * reason in the caller's struct. A write puts its parts into a temporary file, which the end step
 * syncs, closes and renames over the target. A read counts `left` down from the file's size or the
 * limit, whichever is smaller. In both, a negative `file` means that nothing is open.
 */
#include "engine/storage/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/port/engine_port.h"

namespace {

// Takes the host's reason for the failure just reported, and gives the failure's -1.
int failed(FileFailure& failure) {
    std::snprintf(failure.reason, sizeof failure.reason, "%s", host_file_reason());
    return -1;
}

// Removes the unfinished file beside the target after a failure, keeping the failure's reason.
int abandon(FileWrite& write) {
    // The reason is taken first, since the close and the remove below are host calls too and could
    // replace it.
    failed(write.failure);
    if (write.file >= 0) host_file_close(write.file);
    write.file = -1;
    host_file_remove(write.temp);
    return -1;
}

} // namespace

int file_write_begin(FileWrite& write, const char* path) {
    write.file = -1;
    write.temp[0] = '\0';
    write.failure.reason[0] = '\0';
    if (host_file_resolve(path, write.target, sizeof write.target) != 0)
        return failed(write.failure);
    write.file = host_file_create_beside(write.target, write.temp, sizeof write.temp);
    return write.file < 0 ? failed(write.failure) : 0;
}

int file_write_part(FileWrite& write, const void* data, std::size_t size) {
    // After a failure has closed the file, further parts and the end return -1 here and the first
    // reason stands.
    if (write.file < 0) return -1;
    if (host_file_write(write.file, data, static_cast<long>(size)) != 0) return abandon(write);
    return 0;
}

void file_write_abandon(FileWrite& write, const char* reason) {
    if (write.file >= 0) host_file_close(write.file);
    if (write.file >= 0) host_file_remove(write.temp);
    write.file = -1;
    std::snprintf(write.failure.reason, sizeof write.failure.reason, "%s", reason);
}

int file_write_end(FileWrite& write) {
    if (write.file < 0) return -1;
    if (host_file_sync(write.file) != 0) return abandon(write);
    // The handle is given up before the close, so that abandon, after a failed close or rename,
    // does not close it a second time.
    const int file = write.file;
    write.file = -1;
    if (host_file_close(file) != 0 || host_file_rename(write.temp, write.target) != 0)
        return abandon(write);
    host_file_remove_leftovers(write.target);
    return 0;
}

int file_write_whole(const char* path, const void* data, std::size_t size, FileFailure& failure) {
    FileWrite write;
    // Stops at the first step that fails; a failed part or end has already dealt with the
    // temporary file through abandon.
    const int status = file_write_begin(write, path) == 0 &&
                               file_write_part(write, data, size) == 0 && file_write_end(write) == 0
                           ? 0
                           : -1;
    failure = write.failure;
    return status;
}

int file_read_begin(FileRead& read, const char* path, std::size_t limit) {
    read.failure.reason[0] = '\0';
    read.left = 0;
    read.file = host_file_open_read(path);
    if (read.file < 0) return failed(read.failure);
    const long long size = host_file_size(read.file);
    if (size < 0) {
        failed(read.failure);
        file_read_end(read);
        return -1;
    }
    read.left = std::min(static_cast<std::size_t>(size), limit);
    return 0;
}

long long file_read_part(FileRead& read, void* data, std::size_t room) {
    if (read.file < 0) return -1;
    auto* at = static_cast<uint8_t*>(data);
    std::size_t got = 0;
    while (got < room && read.left > 0) {
        // A host read may give fewer bytes than asked: with room for 100 and 250 left, a read of
        // 60 makes the next one ask for 40, with 190 left.
        const std::size_t want = std::min(room - got, read.left);
        const long n = host_file_read(read.file, at + got, static_cast<long>(want));
        if (n < 0) return failed(read.failure);
        // A short file ends here.
        if (n == 0) {
            read.left = 0;
            break;
        }
        got += static_cast<std::size_t>(n);
        read.left -= static_cast<std::size_t>(n);
    }
    return static_cast<long long>(got);
}

void file_read_end(FileRead& read) {
    if (read.file >= 0) host_file_close(read.file);
    read.file = -1;
}

int file_read_whole(const char* path, std::size_t limit, std::vector<uint8_t>& bytes,
                    FileFailure& failure) {
    bytes.clear();
    FileRead read;
    if (file_read_begin(read, path, limit) != 0) {
        failure = read.failure;
        return -1;
    }
    long long got = 0;
    try {
        bytes.resize(read.left);
        got = file_read_part(read, bytes.data(), bytes.size());
    } catch (const std::bad_alloc&) {
        // Caught here so that the file is still closed below and the caller gets -1 with a reason,
        // as for a failed read.
        std::snprintf(read.failure.reason, sizeof read.failure.reason, "%s", std::strerror(ENOMEM));
        got = -1;
    }
    file_read_end(read);
    failure = read.failure;
    if (got < 0) {
        bytes.clear();
        return -1;
    }
    // Cuts off the unfilled tail when the file ended before the size it had at opening.
    bytes.resize(static_cast<std::size_t>(got));
    return 0;
}
