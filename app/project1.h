#pragma once

// Program entry: sets the application title, creates the eight windows in their fixed order
// and runs the event loop until the main window closes.
int Project1(int argc, char** argv);
