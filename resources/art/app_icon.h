// SPDX-License-Identifier: MIT
// The application icon that menus, docks and software centres show: the
// game's blue ball above its purple-and-green paddle, on nothing, laid out
// anew for each size a desktop's icon theme asks for, and as a scalable
// picture.
#pragma once

#include <QByteArray>
#include <QImage>

#include <vector>

namespace art {

// From the 16 pixels of a menu to the 512 of a software centre's page.
std::vector<int> appIconSizes();

// The icon at one of those sizes, straight alpha around the shapes.
QImage drawAppIcon(int size);

// The same shapes, with gradients for the shading, in a 64-unit square.
QByteArray appIconSvg();

}  // namespace art
