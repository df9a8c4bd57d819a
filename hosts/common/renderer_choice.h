// How a window host shows its picture: through a renderer on the graphics processor, or scaled by
// the host's own processor into the window's surface. Creating a renderer where no graphics
// processor draws loads a software OpenGL stack (a big library and many megabytes) only to find
// it too slow, so the choice is made first from what the machine tells without it.
#pragma once

#include <cstring>

// The user's --renderer choice.
enum class RendererOption { automatic, software, gpu };

enum class PresentationPath {
    surface,          // the window's surface, scaled here
    renderer_checked, // a renderer, given up for the surface if it turns out to draw in software
    renderer_as_is,   // a renderer, used whatever draws it
};

// What the host found out about the machine before opening anything.
struct RendererFacts {
    bool driver_named = false;    // the user named a render driver (SDL_RENDER_DRIVER)
    bool render_node = false;     // a graphics processor's device node exists (/dev/dri/renderD*)
    bool software_forced = false; // OpenGL is told to draw in software (LIBGL_ALWAYS_SOFTWARE)
    bool remote_display = false;  // the display server is reached over the network
};

// Called by the window host at start-up. `software` always takes the surface and `gpu` always a
// renderer; `automatic` keeps a render driver the user named, takes the surface where no graphics
// processor can draw locally, and otherwise tries a renderer, checked.
inline PresentationPath choose_presentation(RendererOption option, const RendererFacts& facts) {
    if (option == RendererOption::software) return PresentationPath::surface;
    if (option == RendererOption::gpu || facts.driver_named) {
        return PresentationPath::renderer_as_is;
    }
    if (!facts.render_node || facts.software_forced || facts.remote_display) {
        return PresentationPath::surface;
    }
    return PresentationPath::renderer_checked;
}

// Called by the option parser: the choice a --renderer word names; false for any other word.
inline bool parse_renderer_option(const char* word, RendererOption* option) {
    if (word == nullptr) return false;
    const struct {
        const char* name;
        RendererOption option;
    } names[] = {{"auto", RendererOption::automatic},
                 {"software", RendererOption::software},
                 {"gpu", RendererOption::gpu}};
    for (const auto& n : names) {
        if (std::strcmp(word, n.name) != 0) continue;
        *option = n.option;
        return true;
    }
    return false;
}
