// The files in the browser: the POSIX file services on the in-browser file system, whose
// directory /zavotel is kept in the browser's IndexedDB. The POSIX services are built here under
// other names for the calls that change what is kept; each of those hands the change to the
// browser's store once it is made, so that a stored animation survives a reload.
#include "engine/port/engine_port.h"
#include "hosts/web/web_host.h"

// host/posix/posix_files.cpp, built for the web with these three names.
int web_posix_file_close(int file);
int web_posix_file_rename(const char* from, const char* to);
int web_posix_file_remove(const char* path);

int host_file_close(int file) {
    const int result = web_posix_file_close(file);
    web_js_persist();
    return result;
}

int host_file_rename(const char* from, const char* to) {
    const int result = web_posix_file_rename(from, to);
    web_js_persist();
    return result;
}

int host_file_remove(const char* path) {
    const int result = web_posix_file_remove(path);
    web_js_persist();
    return result;
}
