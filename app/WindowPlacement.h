#pragma once
// Where the main window goes: the configuration gives position and size in 1024ths of
// the screen (-1: centre, or keep the template's size). Whatever the book says, the
// window is never larger than the screen.

#include <cstdint>

namespace qv {

struct TPlacementRequest {
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    int WindowWidth = 0;  // as the template made it
    int WindowHeight = 0;
    bool Sizeable = true; // border style lets the user resize the window
    std::int32_t Left = -1, Top = -1, Width = -1, Height = -1; // LEFT, TOP, WIDTH, HEIGHT
};

struct TPlacement {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// Round-half-to-even of screen × value / 1024, computed exactly (and held to int range).
int ScaleBy1024(int screen, std::int32_t value);

TPlacement PlaceWindow(const TPlacementRequest& request);

} // namespace qv
