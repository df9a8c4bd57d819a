// The working path: the directory that holds the animation files.
#include "storage/path.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "devices/speaker.h"
#include "shell/console.h"

PathState storage_path;

void init_path() {
    std::error_code error;
    std::string directory = std::filesystem::current_path(error).string();
    if (error) directory.clear();
    // A slash is added only where none ends the path: /a/b becomes /a/b/, while the root stays /.
    // A current directory that cannot be read was emptied above and becomes / as well.
    if (directory.empty() || directory.back() != '/') directory += '/';
    std::strncpy(storage_path.path, directory.c_str(), sizeof storage_path.path - 1);
    storage_path.path[sizeof storage_path.path - 1] = '\0';

    write_text("Zavotel " ZAVOTEL_VERSION "  -  line animation editor\n");
    tone(TONE_BANNER_PAUSE);
}
