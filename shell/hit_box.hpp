#pragma once
// The hit boxes of the game's controls. `pointInObject`: the object's own unscaled width and height,
// centred on its position, edges included; the scale and rotation are not applied, so a control drawn
// scaled down has a box larger than its picture, and one scaled up a smaller one. `alwaysInObject`:
// every point, so a control that uses it cannot be slid off.
#include "engine/core/display/display_object.hpp"

namespace shell {

inline bool pointInObject(const eng::DisplayObject& obj, double x, double y) {
    const double left = obj.x() - obj.width() / 2;
    const double top = obj.y() - obj.height() / 2;
    return left <= x && x <= left + obj.width() && top <= y && y <= top + obj.height();
}

template <class T>
bool pointInObject(const eng::Handle<T>& obj, double x, double y) {
    return obj && pointInObject(*obj, x, y);
}

template <class T>
bool alwaysInObject(const eng::Handle<T>&, double, double) {
    return true;
}

}  // namespace shell
