/*
 * A switch gives the special keys fixed names; others take SDL's own name lower-cased, so
 * SDLK_SPACE gives "space".
 */
#include <algorithm>
#include <cctype>

#include "engine/core/backend/backend.hpp"

namespace eng {

std::string keyNameFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return kKeyBack;
        case SDLK_VOLUMEUP:
            return kKeyVolumeUp;
        case SDLK_VOLUMEDOWN:
            return kKeyVolumeDown;
        default:
            break;
    }
    std::string name = SDL_GetKeyName(key);
    // Works byte by byte; unsigned char keeps tolower defined for UTF-8 bytes above 127.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return name;
}

}  // namespace eng
