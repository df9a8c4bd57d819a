#include "engine/video/video_module.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef ZAVOTEL_VIDEO_MODULE_DIR
#error "the build gives the module's installed directory relative to the programs' directory"
#endif

namespace {

// The module loaded last: its file and its table.
struct LoadedModule {
    std::string path;
    const VideoEncoderTable* table = nullptr;
};

LoadedModule loaded;

// The directory of the running program, "" when the system does not say.
std::string program_directory() {
    std::vector<char> path(4096);
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size() - 1) return "";
    std::string text(path.data(), static_cast<std::size_t>(n));
    const std::size_t slash = text.rfind('/');
    return slash == std::string::npos ? "" : text.substr(0, slash);
}

// `directory` followed by the relative path `tail`, each leading "../" of `tail` taking the last
// name off `directory`, so that the path named in a note reads as the installed one.
std::string joined(std::string directory, std::string tail) {
    while (tail.rfind("../", 0) == 0) {
        const std::size_t slash = directory.rfind('/');
        if (slash == std::string::npos || directory.empty()) break;
        directory.erase(slash);
        tail.erase(0, 3);
    }
    return directory + "/" + tail;
}

// The files the module may be in, in the order they are tried.
std::vector<std::string> candidates() {
    const char* named = std::getenv(VIDEO_MODULE_VARIABLE);
    // A name without a directory is a file in the working directory, as the loader would not
    // take it (it would search the system's library path).
    if (named != nullptr && named[0] != '\0')
        return {std::strchr(named, '/') != nullptr ? named : std::string("./") + named};
    const std::string here = program_directory();
    if (here.empty()) return {VIDEO_MODULE_FILE};
    return {here + "/" + VIDEO_MODULE_FILE,
            joined(here, std::string(ZAVOTEL_VIDEO_MODULE_DIR) + "/" + VIDEO_MODULE_FILE)};
}

bool is_file(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string dl_reason() {
    const char* reason = dlerror();
    return reason != nullptr ? reason : "the system gives no reason";
}

} // namespace

const VideoEncoderTable* video_module_load(std::string& why) {
    const std::vector<std::string> places = candidates();
    std::string path;
    for (const std::string& place : places) {
        if (is_file(place)) {
            path = place;
            break;
        }
    }
    if (path.empty()) {
        why = "video export needs the module " + places.back() + ": not found";
        return nullptr;
    }
    if (loaded.table != nullptr && loaded.path == path) return loaded.table;
    const std::string cannot = "the module " + path + " cannot be loaded: ";
    // Bound at once, so that a module missing one of FFmpeg's libraries fails here, not mid-export.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        why = cannot + dl_reason();
        return nullptr;
    }
    using Entry = const VideoEncoderTable* (*)();
    dlerror();
    auto entry = reinterpret_cast<Entry>(dlsym(module, VIDEO_MODULE_ENTRY));
    if (entry == nullptr) {
        why = cannot + dl_reason();
        dlclose(module);
        return nullptr;
    }
    const VideoEncoderTable* table = entry();
    if (table == nullptr || table->version != VIDEO_ENCODER_VERSION) {
        why = cannot + "it is version " + std::to_string(table != nullptr ? table->version : 0) +
              ", the editor needs version " + std::to_string(VIDEO_ENCODER_VERSION);
        dlclose(module);
        return nullptr;
    }
    // A module loaded once stays loaded: the encoder's libraries are not made to be unloaded.
    loaded.path = path;
    loaded.table = table;
    return table;
}
