#pragma once

#include <QIcon>

// The numbered pictures of the tool bar and the menus.
namespace image_list {

QIcon icon(int number);

}  // namespace image_list
