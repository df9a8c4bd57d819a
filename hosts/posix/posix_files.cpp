// The host's file services on a POSIX file system, for the SDL host and the null host. Any thread
// may call them: each keeps its failure's reason for the thread that called it, and none changes
// what the process shares (the umask, the current directory).
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/port/engine_port.h"

namespace {

// The temporary files of host_file_create_beside are named ".zvt-", the writing process's id, '-'
// and six characters that make the name unique: short enough for any directory, and telling
// whether the program that made one is still running.
constexpr const char* TEMP_START = ".zvt-";
constexpr std::size_t TEMP_UNIQUE = 6;
// Names tried for a temporary file before the directory is taken to refuse new ones.
constexpr int TEMP_TRIES = 100;
// Symbolic links followed before a chain is taken for a loop (as the system's own limit).
constexpr int LINKS_FOLLOWED = 40;

// The reason of the calling thread's latest failure: the export's thread and the main thread each
// read their own, as with errno.
thread_local std::string reason;

// The size that host_file_open_read saw for the file it opened last on this thread, taken by the
// host_file_size that follows it, so that opening and sizing a file ask the system once.
struct OpenedSize {
    int file;
    long long size;
};
thread_local OpenedSize opened_size{-1, 0};

// Records the reason `text` and gives the failure's -1.
int fail_because(const char* text) {
    reason = text;
    return -1;
}

// Records errno's reason and gives the failure's -1.
int fail() {
    return fail_because(std::strerror(errno));
}

// The directory part of `path`, ending in '/', or "./" when it has none.
std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "./";
    return path.substr(0, slash + 1);
}

// The process id in a temporary file's name `name`, or 0 when the name is not one of ours.
long temp_writer(const std::string& name) {
    const std::size_t start = std::strlen(TEMP_START);
    if (name.compare(0, start, TEMP_START) != 0) return 0;
    const std::size_t dash = name.find('-', start);
    if (dash == std::string::npos || dash == start || name.size() != dash + 1 + TEMP_UNIQUE)
        return 0;
    long pid = 0;
    for (std::size_t i = start; i < dash; i++) {
        if (name[i] < '0' || name[i] > '9' || pid > 100000000) return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

// The six characters that make a temporary file's name unique: a count of this process's names
// mixed with the clock, so that two threads, or two processes that had the same id one after the
// other, try different names.
std::string unique_part() {
    static std::atomic<std::uint64_t> names_made{0};
    std::uint64_t x = names_made.fetch_add(1) * 0x9E3779B97F4A7C15ull +
                      static_cast<std::uint64_t>(std::time(nullptr)) +
                      static_cast<std::uint64_t>(std::clock());
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    constexpr char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string part(TEMP_UNIQUE, 'X');
    for (char& c : part) {
        c = LETTERS[x % (sizeof LETTERS - 1)];
        x /= sizeof LETTERS - 1;
    }
    return part;
}

// Whether process `pid` has ended: only a process that is surely gone counts.
bool writer_ended(long pid) {
    if (pid == static_cast<long>(::getpid())) return true;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Makes the directory's entries durable (a rename is on the disk once this returns).
void sync_directory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

const char* host_file_reason() {
    return reason.c_str();
}

int host_file_resolve(const char* path, char* resolved, int size) {
    if (path == nullptr || resolved == nullptr || size <= 0) return fail_because("no name");
    std::string at = path;
    for (int followed = 0;; followed++) {
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        if (followed == LINKS_FOLLOWED) return fail_because(std::strerror(ELOOP));
        char link[4096];
        const ssize_t n = ::readlink(at.c_str(), link, sizeof link - 1);
        if (n < 0) return fail();
        link[n] = '\0';
        // A relative link is read from the link's own directory.
        at = link[0] == '/' ? std::string(link) : directory_of(at) + link;
    }
    if (static_cast<int>(at.size()) >= size) return fail_because(std::strerror(ENAMETOOLONG));
    std::memcpy(resolved, at.c_str(), at.size() + 1);
    return 0;
}

int host_file_create_beside(const char* target, char* temp_path, int size) {
    opened_size.file = -1;
    if (target == nullptr || temp_path == nullptr || size <= 0) return fail_because("no name");
    // An existing file keeps its permissions when the new one takes its place; a new file gets
    // the usual ones for the user's umask, which the system applies as it creates the file (so
    // the umask is never read, which would change it for a moment for every thread). What the
    // user may not write is not replaced.
    struct stat old {};
    const bool replacing = ::stat(target, &old) == 0;
    if (replacing) {
        if (!S_ISREG(old.st_mode)) return fail_because(HOST_NOT_REGULAR);
        if (::access(target, W_OK) != 0) return fail();
        // The superuser may write any file, but one without a single write permission was made
        // read-only on purpose, and stays as it is.
        if ((old.st_mode & 0222) == 0) return fail_because(std::strerror(EACCES));
    }
    const std::string start = directory_of(target) + TEMP_START + std::to_string(::getpid()) + '-';
    if (static_cast<int>(start.size() + TEMP_UNIQUE) >= size)
        return fail_because(std::strerror(ENAMETOOLONG));
    for (int tries = 0; tries < TEMP_TRIES; tries++) {
        const std::string path = start + unique_part();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return fail();
        if (replacing) ::fchmod(fd, old.st_mode & 07777);
        std::memcpy(temp_path, path.c_str(), path.size() + 1);
        return fd;
    }
    return fail_because(std::strerror(EEXIST));
}

int host_file_create_new(const char* path) {
    opened_size.file = -1;
    if (path == nullptr) return fail_because("no name");
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd < 0 ? fail() : fd;
}

int host_file_write(int file, const void* data, long bytes) {
    const auto* p = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t n = ::write(file, p, static_cast<std::size_t>(bytes));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail();
        if (n == 0) return fail_because(std::strerror(ENOSPC));
        p += n;
        bytes -= n;
    }
    return 0;
}

int host_file_sync(int file) {
    return ::fsync(file) == 0 ? 0 : fail();
}

int host_file_close(int file) {
    if (opened_size.file == file) opened_size.file = -1;
    return ::close(file) == 0 ? 0 : fail();
}

int host_file_rename(const char* from, const char* to) {
    if (::rename(from, to) != 0) return fail();
    sync_directory(directory_of(to));
    return 0;
}

int host_file_remove(const char* path) {
    return ::unlink(path) == 0 ? 0 : fail();
}

void host_file_remove_leftovers(const char* target) {
    if (target == nullptr) return;
    const std::string directory = directory_of(target);
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return;
    while (const dirent* d = ::readdir(dir)) {
        const long writer = temp_writer(d->d_name);
        if (writer <= 0 || !writer_ended(writer)) continue;
        struct stat info {};
        const std::string path = directory + d->d_name;
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(dir);
}

int host_file_open_read(const char* path) {
    if (path == nullptr) return fail_because("no name");
    opened_size.file = -1;
    // Opened without waiting, so that a FIFO does not hold the program until a writer comes. The
    // flag stays: it does not change how a regular file reads (reading one never waits for a
    // writer), and clearing it would take two more system calls for every file read. Should a
    // file system still answer a read with "try again", host_file_read clears it then.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail();
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        if (!known)
            fail();
        else
            fail_because(S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : HOST_NOT_REGULAR);
        ::close(fd);
        return -1;
    }
    opened_size = {fd, static_cast<long long>(info.st_size)};
    return fd;
}

long long host_file_size(int file) {
    if (opened_size.file == file) {
        opened_size.file = -1;
        return opened_size.size;
    }
    struct stat info {};
    if (::fstat(file, &info) != 0) return fail();
    return static_cast<long long>(info.st_size);
}

long host_file_read(int file, void* data, long bytes) {
    bool waits = false;
    for (;;) {
        const ssize_t n = ::read(file, data, static_cast<std::size_t>(bytes));
        if (n < 0 && errno == EINTR) continue;
        // A file opened without waiting that is not ready yet is read again, waiting this time.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && !waits) {
            const int flags = ::fcntl(file, F_GETFL);
            if (flags < 0 || ::fcntl(file, F_SETFL, flags & ~O_NONBLOCK) != 0) return fail();
            waits = true;
            continue;
        }
        return n < 0 ? fail() : static_cast<long>(n);
    }
}

int host_list_directory(const char* directory,
                        void (*visit)(const HostDirEntry& entry, void* context), void* context) {
    DIR* dir = ::opendir(directory);
    if (dir == nullptr) return fail();
    std::string base = directory;
    if (!base.empty() && base.back() != '/') base += '/';
    while (const dirent* d = ::readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
        HostDirEntry entry{};
        std::snprintf(entry.name, sizeof entry.name, "%s", d->d_name);
        struct stat info {};
        const std::string path = base + d->d_name;
        if (::stat(path.c_str(), &info) != 0) continue;
        entry.size = static_cast<long long>(info.st_size);
        entry.directory = S_ISDIR(info.st_mode);
        entry.unreadable = !entry.directory && ::access(path.c_str(), R_OK) != 0;
        std::tm local{};
        const std::time_t when = info.st_mtime;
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
    if (::getcwd(path, static_cast<std::size_t>(size - 1)) == nullptr) return fail();
    const std::size_t length = std::strlen(path);
    if (length == 0 || path[length - 1] != '/') {
        path[length] = '/';
        path[length + 1] = '\0';
    }
    return 0;
}

int host_make_directories(const char* directory) {
    if (directory == nullptr || directory[0] == '\0') return fail_because("no directory");
    const std::string path = directory;
    for (std::size_t end = path.find('/', 1); end != std::string::npos;
         end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return fail();
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return fail();
    return S_ISDIR(info.st_mode) ? 0 : fail_because("not a directory");
}
