// Reads any bytes as an SVG drawing for zavotel-import and checks what comes out: every object
// holds segments, never more than an object may hold, and a text that is no drawing is said to be
// none, with its reason. A broken rule aborts with what broke; the sanitizers catch the rest.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/svg_import.h"

namespace {

[[noreturn]] void broken(const std::string& what) {
    std::fprintf(stderr, "fuzz_import: %s\n", what.c_str());
    std::abort();
}

void check(const SvgImport& result) {
    if (!result.read) {
        if (result.error.empty()) broken("a text that is no drawing gives no reason");
        if (!result.frames.empty()) broken("a text that is no drawing gives frames");
        return;
    }
    for (const ImportFrame& frame : result.frames) {
        for (const ImportObject& object : frame.objects) {
            if (object.segments.empty()) broken("an object without segments: " + object.source);
            if (static_cast<int>(object.segments.size()) > IMPORT_OBJECT_SEGMENTS)
                broken("an object of more segments than an object holds: " + object.source);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ImportSettings settings;
    check(import_svg(text, settings));
    // A coarse tolerance, a box of its own and the layers as frames take other ways through it.
    settings.tolerance = 4.0;
    settings.box = ImportBox{10, 20, 100, 50};
    settings.layers = true;
    check(import_svg(text, settings));
    return 0;
}
