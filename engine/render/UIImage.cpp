/*
 * Looks up the picture's name, with one shared static string for no picture.
 */
#include "engine/render/UIImage.h"

namespace engine {

const std::string& UIImage::spriteName() const {
    static const std::string kNone;
    return sprite ? sprite->name : kNone;
}

} // namespace engine
