#pragma once

#include <QIcon>

// The numbered pictures of the tool bar, its pop-up menu and the menus: SVG drawings carried in
// the program, sharp at every screen scale.
namespace image_list {

// Tool bar buttons.
inline constexpr int kBack = 0;
inline constexpr int kForward = 1;
inline constexpr int kRefresh = 3;
inline constexpr int kMenu = 5;
inline constexpr int kTreeShown = 9;
inline constexpr int kExit = 53;
inline constexpr int kTransparency = 58;
inline constexpr int kFont = 62;
inline constexpr int kAbout = 65;
inline constexpr int kSearch = 81;
inline constexpr int kTreeHidden = 85;

// Main menu.
inline constexpr int kTheory = 10;
inline constexpr int kLab = 11;
inline constexpr int kStand = 12;
inline constexpr int kTesting = 13;
inline constexpr int kLinks = 14;
inline constexpr int kFindInText = 20;
inline constexpr int kFindInTree = 21;
inline constexpr int kSettings = 22;
inline constexpr int kTreePlacement = 23;
inline constexpr int kToolBarPlacement = 24;
inline constexpr int kHelp = 25;
inline constexpr int kDockLeft = 50;
inline constexpr int kDockRight = 51;
inline constexpr int kDockTop = 52;
inline constexpr int kDockBottom = 54;
inline constexpr int kHide = 56;
inline constexpr int kShow = 57;

// The drop-down of the "Меню" button.
inline constexpr int kOpen = 30;
inline constexpr int kSaveAs = 31;
inline constexpr int kPrint = 32;
inline constexpr int kPageSetup = 33;
inline constexpr int kPrintPreview = 34;
inline constexpr int kQuickExit = 35;
inline constexpr int kFile = 36;
inline constexpr int kEdit = 37;
inline constexpr int kUndo = 40;
inline constexpr int kCut = 41;
inline constexpr int kCopy = 42;
inline constexpr int kPaste = 43;
inline constexpr int kAdministration = 44;
inline constexpr int kEditTopics = 45;
inline constexpr int kEditTests = 46;

// Pop-up menus of the tool bar and the tree, and the viewer's find bar.
inline constexpr int kCaptions = 60;
inline constexpr int kExternalBrowser = 70;
inline constexpr int kCopyLink = 71;
inline constexpr int kFindPrevious = 72;
inline constexpr int kFindNext = 73;
inline constexpr int kFindClose = 74;

// The picture with that number; a null icon for a number the list does not hold.
QIcon icon(int number);
bool contains(int number);

}  // namespace image_list
