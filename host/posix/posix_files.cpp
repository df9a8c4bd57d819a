// The host's file services on a POSIX file system, for the SDL host and the null host.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/host.h"

namespace {

// The directory part of `path`, ending in '/', or "./" when it has none.
std::string directory_of(const std::string& path) {
    // "shots/a.png" gives "shots/", and "/a.png" gives "/".
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "./";
    return path.substr(0, slash + 1);
}

std::string base_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name of a temporary file beside `target` without its last six characters, which make it
// unique: a dot, the target's name, ".tmp-".
std::string temp_prefix(const std::string& target) {
    std::string prefix(1, '.');
    prefix.append(base_of(target));
    prefix.append(".tmp-");
    return prefix;
}

// Makes the directory's entries durable (a rename is on the disk once this returns).
void sync_directory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The rename has already happened by now, so a directory that cannot be opened is not reported
    // as a failure.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

// Creates the temporary file in the target's own directory, because a rename cannot cross file
// systems. On success the caller owns the descriptor and finds in `temp_path` the name to pass to
// host_file_rename or host_file_remove.
int host_file_create_beside(const char* target, char* temp_path, int size) {
    if (target == nullptr || temp_path == nullptr || size <= 0) return -1;
    const std::string t = target;
    std::string pattern = directory_of(t) + temp_prefix(t) + "XXXXXX";
    // `size` counts the terminator too: a buffer of 64 takes a path of at most 63 characters.
    // Checked before the file exists, so a refusal leaves nothing behind.
    if (static_cast<int>(pattern.size()) >= size) return -1;
    // mkostemp overwrites the six X's in `pattern` with the characters it chose, which is why the
    // name is copied out only afterwards.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    // An existing file keeps its permissions when the new one takes its place; a new file gets
    // the usual ones for the user's umask.
    struct stat old {};
    mode_t mode;
    if (::stat(target, &old) == 0 && S_ISREG(old.st_mode)) {
        mode = old.st_mode & 07777;
    } else {
        // The umask can only be read by setting it, so it is put back at once. A mask of 022 gives
        // 0666 & ~022 = 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    std::memcpy(temp_path, pattern.c_str(), pattern.size() + 1);
    return fd;
}

int host_file_create_new(const char* path) {
    if (path == nullptr) return -1;
    // O_EXCL makes the call fail when the name is taken, which is how save_numbered_png learns to
    // try the next number.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd < 0 ? -1 : fd;
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped until all are
// taken. Zero bytes succeed without a call.
int host_file_write(int file, const void* data, long bytes) {
    const auto* p = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t n = ::write(file, p, static_cast<std::size_t>(bytes));
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 counts as failure too, otherwise the loop could repeat without progress.
        if (n <= 0) return -1;
        p += n;
        bytes -= n;
    }
    return 0;
}

int host_file_sync(int file) {
    return ::fsync(file) == 0 ? 0 : -1;
}

int host_file_close(int file) {
    return ::close(file) == 0 ? 0 : -1;
}

// Replaces `to` in one step, so a reader sees either the old file or the new one. Only the
// directory entry is synced here; the contents need host_file_sync before the file is closed.
int host_file_rename(const char* from, const char* to) {
    if (::rename(from, to) != 0) return -1;
    sync_directory(directory_of(to));
    return 0;
}

int host_file_remove(const char* path) {
    return ::unlink(path) == 0 ? 0 : -1;
}

void host_file_remove_leftovers(const char* target) {
    if (target == nullptr) return;
    const std::string t = target;
    const std::string directory = directory_of(t);
    const std::string prefix = temp_prefix(t);
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return;
    while (const dirent* d = ::readdir(dir)) {
        const std::string name = d->d_name;
        // For the target "a.png" the prefix ".a.png.tmp-" has 11 characters, so only names of
        // exactly 17 that start with it match.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        struct stat info {};
        const std::string path = directory + name;
        // lstat does not follow links, so a symbolic link with a matching name is left alone, as
        // is a directory.
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(dir);
}

int host_file_open_read(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    // A directory can be opened read-only as well, so the type is checked, on the open descriptor
    // rather than the path, which could meanwhile name another file.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// May return fewer bytes than asked; 0 means the end of the file. Only an interrupted call is
// repeated.
long host_file_read(int file, void* data, long bytes) {
    for (;;) {
        const ssize_t n = ::read(file, data, static_cast<std::size_t>(bytes));
        if (n < 0 && errno == EINTR) continue;
        return n < 0 ? -1 : static_cast<long>(n);
    }
}

// Entries arrive in the order the system gives them, unsorted, and each one lives only during its
// `visit` call, so a visitor must copy what it keeps.
int host_list_directory(const char* directory,
                        void (*visit)(const HostDirEntry& entry, void* context), void* context) {
    DIR* dir = ::opendir(directory);
    if (dir == nullptr) return -1;
    std::string base = directory;
    if (!base.empty() && base.back() != '/') base += '/';
    while (const dirent* d = ::readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
        HostDirEntry entry{};
        std::snprintf(entry.name, sizeof entry.name, "%s", d->d_name);
        struct stat info {};
        const std::string path = base + d->d_name;
        // stat follows links, so a link to a directory is listed as a directory. A dangling link,
        // or a file that vanished since readdir, is left out without failing the listing.
        if (::stat(path.c_str(), &info) != 0) continue;
        entry.size = static_cast<long long>(info.st_size);
        entry.directory = S_ISDIR(info.st_mode);
        entry.unreadable = !entry.directory && ::access(path.c_str(), R_OK) != 0;
        std::tm local{};
        const std::time_t when = info.st_mtime;
        // When the time cannot be converted, the date fields keep the zeros `entry` was
        // initialised with.
        if (::localtime_r(&when, &local) != nullptr) {
            entry.year = local.tm_year + 1900;
            entry.month = local.tm_mon + 1;
            entry.day = local.tm_mday;
            entry.hour = local.tm_hour;
            entry.minute = local.tm_min;
            entry.second = local.tm_sec;
        }
        visit(entry, context);
    }
    ::closedir(dir);
    return 0;
}

int host_current_directory(char* path, int size) {
    if (path == nullptr || size < 2) return -1;
    // One byte is held back for the slash added below: with a size of 10, getcwd may fill 9 with
    // its terminator, so the slash lands at index 8 at most and the new terminator at 9. The root
    // "/" already ends in one and stays as it is.
    if (::getcwd(path, static_cast<std::size_t>(size - 1)) == nullptr) return -1;
    const std::size_t length = std::strlen(path);
    if (length == 0 || path[length - 1] != '/') {
        path[length] = '/';
        path[length + 1] = '\0';
    }
    return 0;
}
