#include "app/image_list.h"

#include <QApplication>
#include <QStyle>
#include <map>

namespace image_list {

QIcon icon(int number) {
    static const std::map<int, QStyle::StandardPixmap> pictures{
        {0, QStyle::SP_ArrowBack},           {1, QStyle::SP_ArrowForward},
        {3, QStyle::SP_BrowserReload},       {5, QStyle::SP_TitleBarMenuButton},
        {9, QStyle::SP_DirOpenIcon},         {85, QStyle::SP_DirClosedIcon},
        {53, QStyle::SP_DialogCloseButton},  {58, QStyle::SP_DesktopIcon},
        {62, QStyle::SP_FileDialogDetailedView}, {65, QStyle::SP_MessageBoxInformation},
        {81, QStyle::SP_FileDialogContentsView},
    };
    const auto found = pictures.find(number);
    if (found == pictures.end()) return QIcon();
    return QApplication::style()->standardIcon(found->second);
}

}  // namespace image_list
