#pragma once

class TForm1;

// What the benchmarks in bench/ ask of the running program, chosen by the environment variable
// VELORNA_BENCH; without it nothing is attached. Each mode prints "start page shown" on
// standard output once the start page has loaded, then:
//   "start"  nothing more;
//   "stand"  enters the stand section, opens the serial-port panel and switches on its polling
//            and the magnet, through the menu item, the tree and the check boxes;
//   "scroll" scrolls the shown page without end;
//   "walk"   selects the items of the contents tree one after another without end, the next a
//            pause after the last page has loaded, and prints "page N" once the N-th has.
void attachBenchMode(TForm1& window);

// The pause of the "walk" mode between a page shown and the next one asked for, also kept by
// the reference of the page walk.
inline constexpr int kBenchWalkPauseMs = 20;

// The scroll of the "scroll" mode, also run by the reference viewer: two pixels every frame,
// back to the top at the end of the page.
inline constexpr const char* kBenchScrollScript =
    "setInterval(() => { if (window.scrollY + window.innerHeight >= "
    "document.documentElement.scrollHeight) window.scrollTo(0, 0); else window.scrollBy(0, 2); "
    "}, 16);";
