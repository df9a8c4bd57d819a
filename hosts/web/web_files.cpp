// The files in the browser: the POSIX file services on the in-browser file system, whose
// directory /zavotel is kept in the browser's IndexedDB. The POSIX services are built here under
// other names for the calls that make or change what is kept; each of those hands the one file it
// changed to the browser's store once the change is made (web_js_keep), so that a stored
// animation survives a reload and pages in other tabs, whose files the store also holds, lose
// nothing. A file is written only inside the kept directory: a name that leads out of it would be
// gone after a reload, so it is refused with the reason.
#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/port/engine_port.h"
#include "hosts/web/web_host.h"

// host/posix/posix_files.cpp, built for the web with these names.
int web_posix_file_close(int file);
int web_posix_file_rename(const char* from, const char* to);
int web_posix_file_remove(const char* path);
int web_posix_file_create_beside(const char* target, char* temp_path, int size);
int web_posix_file_create_new(const char* path);
int web_posix_file_open_read(const char* path);
int web_posix_file_resolve(const char* path, char* resolved, int size);
int web_posix_make_directories(const char* directory);
const char* web_posix_file_reason();

namespace {

constexpr const char* KEPT_DIRECTORY = "/zavotel";
constexpr const char* OUTSIDE_REASON =
    "only names inside the files kept in this browser can be written";

// The new files open for writing, by handle: their absolute paths, handed to the store at their
// close.
std::map<int, std::string> writing;
// The reason of this host's own latest refusal; "" when the POSIX services' reason stands. Every
// service that can fail and that the editor calls before it reads a reason clears it.
std::string refusal;

// `path` made absolute from the current directory, with "." and ".." taken out by their names
// alone (a file that does not exist yet has nothing else to go by).
std::string absolute(const char* path) {
    std::string whole;
    if (path[0] != '/') {
        char here[4096];
        if (::getcwd(here, sizeof here) != nullptr) whole = here;
        whole += '/';
    }
    whole += path;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= whole.size()) {
        std::size_t end = whole.find('/', start);
        if (end == std::string::npos) end = whole.size();
        const std::string part = whole.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& part : parts)
        result += "/" + part;
    return result.empty() ? "/" : result;
}

// Whether `path` lies inside the kept directory.
bool kept(const std::string& path) {
    const std::size_t length = std::strlen(KEPT_DIRECTORY);
    return path.compare(0, length, KEPT_DIRECTORY) == 0 && path.size() > length &&
           path[length] == '/';
}

int refuse() {
    refusal = OUTSIDE_REASON;
    return -1;
}

// Hands the file at `path` (as it now stands, or its absence) to the browser's store.
void keep(const std::string& path) {
    if (kept(path)) web_js_keep(path.c_str());
}

} // namespace

const char* host_file_reason() {
    return refusal.empty() ? web_posix_file_reason() : refusal.c_str();
}

int host_file_create_beside(const char* target, char* temp_path, int size) {
    refusal.clear();
    if (target == nullptr) return web_posix_file_create_beside(target, temp_path, size);
    if (!kept(absolute(target))) return refuse();
    // The file beside takes the target's place by a rename, which hands both to the store.
    return web_posix_file_create_beside(target, temp_path, size);
}

int host_file_create_new(const char* path) {
    refusal.clear();
    if (path == nullptr) return web_posix_file_create_new(path);
    if (!kept(absolute(path))) return refuse();
    const int file = web_posix_file_create_new(path);
    if (file >= 0) writing[file] = absolute(path);
    return file;
}

int host_file_open_read(const char* path) {
    refusal.clear();
    return web_posix_file_open_read(path);
}

int host_file_resolve(const char* path, char* resolved, int size) {
    refusal.clear();
    return web_posix_file_resolve(path, resolved, size);
}

int host_make_directories(const char* directory) {
    refusal.clear();
    return web_posix_make_directories(directory);
}

int host_file_close(int file) {
    refusal.clear();
    const int result = web_posix_file_close(file);
    const auto open = writing.find(file);
    if (open != writing.end()) {
        keep(open->second);
        writing.erase(open);
    }
    return result;
}

int host_file_rename(const char* from, const char* to) {
    refusal.clear();
    if (from != nullptr && to != nullptr && !kept(absolute(to))) return refuse();
    const int result = web_posix_file_rename(from, to);
    if (result == 0) {
        keep(absolute(from));
        keep(absolute(to));
    }
    return result;
}

int host_file_remove(const char* path) {
    refusal.clear();
    const int result = web_posix_file_remove(path);
    if (result == 0) keep(absolute(path));
    return result;
}
