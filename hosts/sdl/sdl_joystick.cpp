// The joystick, read when a word is on the command line: the first game controller or joystick
// SDL finds, its first two axes as the stick's counts and its first two buttons.
#include <cstdio>

#include "engine/port/engine_port.h"
#include "hosts/sdl/sdl_host.h"

namespace {

// The device read: a game controller, or a plain joystick, or neither.
struct JoystickState {
    SDL_GameController* controller = nullptr;
    SDL_Joystick* stick = nullptr;
};

JoystickState joystick;

void open_stick() {
    for (int i = 0;
         i < SDL_NumJoysticks() && joystick.controller == nullptr && joystick.stick == nullptr;
         ++i) {
        if (SDL_IsGameController(i)) {
            joystick.controller = SDL_GameControllerOpen(i);
        } else {
            joystick.stick = SDL_JoystickOpen(i);
        }
    }
}

void close_stick() {
    if (joystick.controller != nullptr) {
        SDL_GameControllerClose(joystick.controller);
    }
    if (joystick.stick != nullptr) {
        SDL_JoystickClose(joystick.stick);
    }
    joystick.controller = nullptr;
    joystick.stick = nullptr;
}

bool is_open(SDL_JoystickID id) {
    SDL_Joystick* open = joystick.controller != nullptr
                             ? SDL_GameControllerGetJoystick(joystick.controller)
                             : joystick.stick;
    return open != nullptr && SDL_JoystickInstanceID(open) == id;
}

} // namespace

void joystick_open() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        open_stick();
    }
    if (joystick.controller == nullptr && joystick.stick == nullptr) {
        std::fprintf(stderr, "zavotel: no joystick found; the pointer stays at (100, 100)\n");
    }
}

void joystick_close() {
    close_stick();
}

void joystick_device_event(const SDL_Event& e) {
    if (!input_joystick_mode()) {
        return;
    }
    if (e.type == SDL_JOYDEVICEADDED && joystick.controller == nullptr &&
        joystick.stick == nullptr) {
        open_stick();
    } else if (e.type == SDL_JOYDEVICEREMOVED && is_open(e.jdevice.which)) {
        close_stick();
        open_stick();
    }
}

JoystickReading host_read_joystick() {
    int ax = 0;
    int ay = 0;
    bool b1 = false;
    bool b2 = false;
    if (joystick.controller != nullptr) {
        ax = SDL_GameControllerGetAxis(joystick.controller, SDL_CONTROLLER_AXIS_LEFTX);
        ay = SDL_GameControllerGetAxis(joystick.controller, SDL_CONTROLLER_AXIS_LEFTY);
        b1 = SDL_GameControllerGetButton(joystick.controller, SDL_CONTROLLER_BUTTON_A) != 0;
        b2 = SDL_GameControllerGetButton(joystick.controller, SDL_CONTROLLER_BUTTON_B) != 0;
    } else if (joystick.stick != nullptr) {
        ax = SDL_JoystickNumAxes(joystick.stick) > 0 ? SDL_JoystickGetAxis(joystick.stick, 0) : 0;
        ay = SDL_JoystickNumAxes(joystick.stick) > 1 ? SDL_JoystickGetAxis(joystick.stick, 1) : 0;
        b1 = SDL_JoystickGetButton(joystick.stick, 0) != 0;
        b2 = SDL_JoystickGetButton(joystick.stick, 1) != 0;
    } else {
        return {100, 100, false, false};
    }
    // The stick's counts: x in even steps from 0 to 314, y from 0 to 191.
    int x = 2 * ((ax + 32768) * 157 / 65535);
    int y = (ay + 32768) * 191 / 65535;
    return {x, y, b1, b2};
}
