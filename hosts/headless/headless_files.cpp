// The headless host's file system: files and directories in memory, with a clock-free time stamp
// per file, and failures that a test injects into a given call or a write at a given byte. Any
// thread may call it, as the editor's export does: one lock guards the whole file system, and
// each thread keeps its own failure reason.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "hosts/headless/headless.h"
#include "engine/port/engine_port.h"

namespace {

// An open handle. It knows its file by path, and reads, writes and size queries look that path up
// again at each call. `position` serves reading alone, as writes append.
struct OpenFile {
    std::string path;
    bool writing = false;
    long position = 0;
};

// Files and directories are flat collections keyed by full path, not a tree: a directory exists
// because its own path is in `directories`, whatever its parents. Assigning a fresh state, as the
// reset does, also drops the open handles and the planned failures.
struct FileSystemState {
    std::map<std::string, HeadlessFile> files;
    std::set<std::string> directories; // each ends in '/'
    std::set<std::string> read_only;
    std::map<int, OpenFile> open;
    // Since numbering restarts at a reset, a handle kept from before it may name another file
    // afterwards.
    int next_handle = 3;
    int next_temp = 1;
    std::string current = HEADLESS_HOME;
    int failing[static_cast<int>(FileCall::count)] = {}; // the nth next call fails; 0 none
    long fail_write_at = -1;                             // bytes written in all before a failure
    long written = 0;
    int calls[static_cast<int>(FileCall::count)] = {};
};

FileSystemState fs;
// Held by every call below that reads or changes `fs`; the helpers in this namespace run under it.
std::mutex fs_lock;
// The reason of the calling thread's latest failure.
thread_local std::string reason;

// The result keeps its final '/', so "/a/b.txt" gives "/a/", the form in which `directories` and
// `read_only` are searched.
std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? fs.current : path.substr(0, slash + 1);
}

// Full path: a name without a directory lies in the current one.
std::string full(const char* path) {
    const std::string p = path;
    return p.find('/') == std::string::npos ? fs.current + p : p;
}

// The reasons the headless file system gives, in the words of a POSIX system.
constexpr const char* INJECTED = "Input/output error";
constexpr const char* MISSING = "No such file or directory";
constexpr const char* DENIED = "Permission denied";

// Records `why` as the latest failure's reason and gives the failure's -1.
int fail_because(const char* why) {
    reason = why;
    return -1;
}

// True when the test asked this call to fail now; counts the call either way. The failure's
// reason is recorded.
bool fails(FileCall call) {
    const int k = static_cast<int>(call);
    ++fs.calls[k];
    // The count falls by one per call and fails the call that brings it to 0: after 2, the first
    // call passes, the second fails, and the third passes again because 0 plans nothing.
    if (fs.failing[k] == 0 || --fs.failing[k] != 0) return false;
    fail_because(INJECTED);
    return true;
}

// A temporary file beside a target is named ".zvt-", the process id, '-' and six digits.
std::string temp_prefix() {
    return ".zvt-" + std::to_string(HEADLESS_PID) + "-";
}

// The pointer leads into `fs.open` and is good until the handle is closed or the file system is
// reset. A null result means the handle is not open, which callers must check.
OpenFile* handle(int file) {
    auto it = fs.open.find(file);
    return it == fs.open.end() ? nullptr : &it->second;
}

// Putting a file over an existing one replaces its bytes alone; its time stamp and its readable,
// writable and regular flags stay as they were.
void put_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    HeadlessFile& f = fs.files[path];
    f.bytes = bytes;
    fs.directories.insert(directory_of(path));
}

// Adds the missing final '/' so that lookups match. The empty test comes first because `back()`
// needs at least one character. Parents are not added; `host_make_directories` does that by
// calling this for each level.
void add_directory(const std::string& path) {
    fs.directories.insert(path.empty() || path.back() == '/' ? path : path + '/');
}

} // namespace

// The failure reason is cleared for the calling thread only, as every thread has its own.
void headless_files_reset() {
    const std::lock_guard lock(fs_lock);
    fs = FileSystemState{};
    reason.clear();
    fs.directories = {"/", HEADLESS_HOME};
}

void headless_put_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::lock_guard lock(fs_lock);
    put_file(path, bytes);
}

// The path is compared as given, without the current directory put before it. The pointer leads
// into the map: it survives changes to other files, but not the removal or renaming of this one,
// nor a reset.
const HeadlessFile* headless_file(const std::string& path) {
    const std::lock_guard lock(fs_lock);
    auto it = fs.files.find(path);
    return it == fs.files.end() ? nullptr : &it->second;
}

// Does nothing when no file has this path, as do the two setters after it; put the file first.
void headless_set_file_time(const std::string& path, const HeadlessTime& time) {
    const std::lock_guard lock(fs_lock);
    auto it = fs.files.find(path);
    if (it != fs.files.end()) it->second.time = time;
}

void headless_set_readable(const std::string& path, bool readable) {
    const std::lock_guard lock(fs_lock);
    auto it = fs.files.find(path);
    if (it != fs.files.end()) it->second.readable = readable;
}

void headless_set_writable(const std::string& path, bool writable) {
    const std::lock_guard lock(fs_lock);
    auto it = fs.files.find(path);
    if (it != fs.files.end()) it->second.writable = writable;
}

// The bytes are emptied even when a file was there, and the entry then stays non-regular through
// later puts, since those leave the flags alone.
void headless_put_special(const std::string& path) {
    const std::lock_guard lock(fs_lock);
    put_file(path, {});
    fs.files[path].regular = false;
}

std::vector<std::string> headless_file_paths() {
    const std::lock_guard lock(fs_lock);
    std::vector<std::string> paths;
    // The map is ordered by path, so the list needs no sorting.
    for (const auto& [path, file] : fs.files)
        paths.push_back(path);
    return paths;
}

void headless_make_directory(const std::string& path) {
    const std::lock_guard lock(fs_lock);
    add_directory(path);
}

// `directory` must end in '/', as `directory_of` gives it, or the checks will not find it. The
// mark is independent of whether the directory exists, and it covers this directory alone, not
// those below it.
void headless_set_read_only(const std::string& directory, bool read_only) {
    const std::lock_guard lock(fs_lock);
    if (read_only)
        fs.read_only.insert(directory);
    else
        fs.read_only.erase(directory);
}

// `directory` must end in '/', because `full` puts a file's name straight after it.
void headless_set_current_directory(const std::string& directory) {
    const std::lock_guard lock(fs_lock);
    fs.current = directory;
    add_directory(directory);
}

// Replaces whatever was planned for this kind of call; 0 cancels it.
void headless_fail_call(FileCall call, int nth) {
    const std::lock_guard lock(fs_lock);
    fs.failing[static_cast<int>(call)] = nth;
}

void headless_fail_write_at(long byte) {
    const std::lock_guard lock(fs_lock);
    fs.fail_write_at = byte;
    // Counting starts over here, so `byte` is measured from this call and not from the reset.
    fs.written = 0;
}

// Calls that failed, by request or otherwise, are counted too, as `fails` counts before it
// decides.
int headless_file_calls(FileCall call) {
    const std::lock_guard lock(fs_lock);
    return fs.calls[static_cast<int>(call)];
}

int headless_open_files() {
    const std::lock_guard lock(fs_lock);
    return static_cast<int>(fs.open.size());
}

// The platform's file services.

const char* host_file_reason() {
    return reason.c_str();
}

// There are no links to follow here, so the path is copied unchanged and need not exist. `size`
// must leave room for the closing zero: a path of 9 characters needs 10.
int host_file_resolve(const char* path, char* resolved, int size) {
    const std::lock_guard lock(fs_lock);
    if (path == nullptr || static_cast<int>(std::strlen(path)) >= size)
        return fail_because(MISSING);
    std::memcpy(resolved, path, std::strlen(path) + 1);
    return 0;
}

// Creates an empty temporary in the target's own directory and opens it for writing, for a later
// `host_file_rename` onto the target. A target that could not be replaced is refused here, before
// anything is written.
int host_file_create_beside(const char* target, char* temp_path, int size) {
    const std::lock_guard lock(fs_lock);
    if (fails(FileCall::create)) return -1;
    if (target == nullptr || temp_path == nullptr) return fail_because(MISSING);
    const std::string directory = directory_of(full(target));
    if (!fs.directories.count(directory)) return fail_because(MISSING);
    if (fs.read_only.count(directory)) return fail_because(DENIED);
    const auto old = fs.files.find(full(target));
    if (old != fs.files.end() && !old->second.regular) return fail_because(HOST_NOT_REGULAR);
    if (old != fs.files.end() && !old->second.writable) return fail_because(DENIED);
    char number[16];
    // The remainder keeps the number at six digits, the length by which
    // `host_file_remove_leftovers` recognises a temporary. The first after a reset ends in 000001.
    std::snprintf(number, sizeof number, "%06d", fs.next_temp++ % 1000000);
    const std::string path = directory + temp_prefix() + number;
    // Checked before the file is put in, so that a buffer too small leaves no temporary behind.
    if (static_cast<int>(path.size()) >= size) return fail_because(MISSING);
    fs.files[path] = HeadlessFile{};
    std::memcpy(temp_path, path.c_str(), path.size() + 1);
    const int h = fs.next_handle++;
    fs.open[h] = OpenFile{path, true, 0};
    return h;
}

// Never replaces anything: a file or a directory that already has this name makes it fail. The
// name is tried with a '/' added because directories are stored that way.
int host_file_create_new(const char* path) {
    const std::lock_guard lock(fs_lock);
    if (fails(FileCall::create)) return -1;
    if (path == nullptr) return fail_because(MISSING);
    const std::string p = full(path);
    const std::string directory = directory_of(p);
    if (!fs.directories.count(directory)) return fail_because(MISSING);
    if (fs.read_only.count(directory)) return fail_because(DENIED);
    if (fs.files.count(p) || fs.directories.count(p + '/')) return fail_because("File exists");
    fs.files[p] = HeadlessFile{};
    const int h = fs.next_handle++;
    fs.open[h] = OpenFile{p, true, 0};
    return h;
}

int host_file_write(int file, const void* data, long bytes) {
    const std::lock_guard lock(fs_lock);
    OpenFile* f = handle(file);
    if (fails(FileCall::write)) return -1;
    if (f == nullptr || !f->writing || bytes < 0) return fail_because("Bad file descriptor");
    long allowed = bytes;
    // What still fits below the failing byte lands. With the limit at 100 and 90 written, a write
    // of 20 stores 10 and fails; the next one stores nothing and fails. The clamp needs `bytes`
    // not to be negative, which the check above ensures.
    if (fs.fail_write_at >= 0) allowed = std::clamp(fs.fail_write_at - fs.written, 0L, bytes);
    auto& out = fs.files[f->path].bytes;
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + allowed);
    fs.written += allowed;
    return allowed == bytes ? 0 : fail_because("No space left on device");
}

// Writes land in the map at once, so there is nothing to flush; the call exists to be counted, to
// fail on request and to refuse a handle that is not open.
int host_file_sync(int file) {
    const std::lock_guard lock(fs_lock);
    if (fails(FileCall::sync)) return -1;
    return handle(file) == nullptr ? fail_because("Bad file descriptor") : 0;
}

int host_file_close(int file) {
    const std::lock_guard lock(fs_lock);
    const bool failed = fails(FileCall::close);
    // The handle goes even when the close is to fail, so a failed close must not be repeated and
    // does not count in `headless_open_files`.
    if (fs.open.erase(file) == 0) return fail_because("Bad file descriptor");
    return failed ? -1 : 0;
}

int host_file_rename(const char* from, const char* to) {
    const std::lock_guard lock(fs_lock);
    if (fails(FileCall::rename)) return -1;
    auto it = fs.files.find(full(from));
    const std::string target = full(to);
    if (it == fs.files.end() || !fs.directories.count(directory_of(target)))
        return fail_because(MISSING);
    if (fs.read_only.count(directory_of(target))) return fail_because(DENIED);
    // Copied out before the erase, which ends `it`; this also keeps the file when both names are
    // the same. An existing target is replaced whole, time stamp and flags included.
    HeadlessFile moved = it->second;
    fs.files.erase(it);
    fs.files[target] = moved;
    return 0;
}

int host_file_remove(const char* path) {
    const std::lock_guard lock(fs_lock);
    if (fails(FileCall::remove)) return -1;
    const std::string p = full(path);
    // It is the directory's mark that forbids removal; the file's own `writable` flag is not
    // asked.
    if (fs.read_only.count(directory_of(p))) return fail_because(DENIED);
    return fs.files.erase(p) == 1 ? 0 : fail_because(MISSING);
}

void host_file_remove_leftovers(const char* target) {
    const std::lock_guard lock(fs_lock);
    if (target == nullptr) return;
    // Only this process's own temporaries: those of another id belong to a running writer.
    const std::string prefix = directory_of(full(target)) + temp_prefix();
    for (auto it = fs.files.begin(); it != fs.files.end();) {
        const std::string& path = it->first;
        // The prefix includes the directory, so temporaries elsewhere do not match. The length is
        // compared first, and the six characters after the prefix are not looked at.
        const bool leftover = path.size() == prefix.size() + 6 &&
                              path.compare(0, prefix.size(), prefix) == 0 &&
                              !fs.read_only.count(directory_of(path));
        // `erase` gives the entry after the removed one; stepping on from the erased iterator
        // would be invalid.
        it = leftover ? fs.files.erase(it) : std::next(it);
    }
}

int host_file_open_read(const char* path) {
    const std::lock_guard lock(fs_lock);
    if (fails(FileCall::open_read)) return -1;
    const std::string p = full(path);
    const auto file = fs.files.find(p);
    if (file == fs.files.end())
        return fs.directories.count(p + '/') ? fail_because("Is a directory")
                                             : fail_because(MISSING);
    if (!file->second.regular) return fail_because(HOST_NOT_REGULAR);
    if (!file->second.readable) return fail_because(DENIED);
    const int h = fs.next_handle++;
    fs.open[h] = OpenFile{p, false, 0};
    return h;
}

// Works for handles open for reading or writing and gives the size as it is now, including what
// was just written.
long long host_file_size(int file) {
    const std::lock_guard lock(fs_lock);
    const OpenFile* f = handle(file);
    if (f == nullptr) return fail_because("Bad file descriptor");
    return static_cast<long long>(fs.files[f->path].bytes.size());
}

long host_file_read(int file, void* data, long bytes) {
    const std::lock_guard lock(fs_lock);
    OpenFile* f = handle(file);
    if (fails(FileCall::read)) return -1;
    if (f == nullptr || f->writing || bytes < 0) return fail_because("Bad file descriptor");
    const auto& in = fs.files[f->path].bytes;
    // Negative if the file was replaced by a shorter one while open; the clamp then makes it a
    // read of 0 bytes, the same as at the end. With 10 bytes and the position at 8, a request for
    // 5 gives 2, and the next gives 0.
    const long left = static_cast<long>(in.size()) - f->position;
    const long n = std::clamp(left, 0L, bytes);
    if (n > 0) std::memcpy(data, in.data() + f->position, static_cast<std::size_t>(n));
    f->position += n;
    return n;
}

int host_list_directory(const char* directory,
                        void (*visit)(const HostDirEntry& entry, void* context), void* context) {
    // The entries are taken under the lock and handed out after it, so that `visit` may call the
    // file services itself.
    std::vector<HostDirEntry> entries;
    {
        const std::lock_guard lock(fs_lock);
        std::string d = full(directory);
        // An empty name has become the current directory by now, and a name given without its
        // final '/' gets one to match the stored form.
        if (d.empty() || d.back() != '/') d += '/';
        // A failure leaves before any entry is handed out, so `visit` sees a whole listing or
        // none.
        if (fails(FileCall::list)) return -1;
        if (!fs.directories.count(d)) return fail_because(MISSING);
        for (const auto& [path, file] : fs.files) {
            if (directory_of(path) != d) continue;
            HostDirEntry& entry = entries.emplace_back();
            // A name too long for the entry is cut to fit, always with its closing zero.
            std::snprintf(entry.name, sizeof entry.name, "%s", path.substr(d.size()).c_str());
            entry.size = static_cast<long long>(file.bytes.size());
            entry.year = file.time.year;
            entry.month = file.time.month;
            entry.day = file.time.day;
            entry.hour = file.time.hour;
            entry.minute = file.time.minute;
            entry.second = file.time.second;
            entry.unreadable = !file.readable;
        }
        for (const std::string& sub : fs.directories) {
            // Skips the listed directory itself and whatever does not lie below it.
            if (sub.size() <= d.size() || sub.compare(0, d.size(), d) != 0) continue;
            const std::string rest = sub.substr(d.size());
            // Only direct children have their first '/' at the very end: below "/a/", "b/" is
            // listed and "b/c/" is not.
            if (rest.find('/') != rest.size() - 1) continue;
            HostDirEntry& entry = entries.emplace_back();
            std::snprintf(entry.name, sizeof entry.name, "%s",
                          rest.substr(0, rest.size() - 1).c_str());
            entry.directory = true;
        }
    }
    for (const HostDirEntry& entry : entries)
        visit(entry, context);
    return 0;
}

// The closing zero needs room as well, so a buffer of exactly the path's length is refused.
int host_current_directory(char* path, int size) {
    const std::lock_guard lock(fs_lock);
    if (path == nullptr || static_cast<int>(fs.current.size()) >= size)
        return fail_because("Numerical result out of range");
    std::memcpy(path, fs.current.c_str(), fs.current.size() + 1);
    return 0;
}

int host_make_directories(const char* directory) {
    const std::lock_guard lock(fs_lock);
    std::string path = directory ? directory : "";
    if (path.empty()) return -1;
    if (path.back() != '/') path += '/';
    // Adds one directory for each '/' after the first character: "/a/b" becomes "/a/b/" and yields
    // "/a/" and "/a/b/". Directories already there are left as they are, since the set holds each
    // once.
    for (std::size_t end = path.find('/', 1); end != std::string::npos;
         end = path.find('/', end + 1))
        add_directory(path.substr(0, end + 1));
    return 0;
}
