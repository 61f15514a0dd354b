#pragma once

#include <QPixmap>

// The about box's pictures: the start picture and the maker's logo.
namespace tarvelopictures {
QPixmap startPicture(); // 440 x 319
QPixmap makerLogo();    // 100 x 35
} // namespace tarvelopictures
