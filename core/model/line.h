// line.h: the one connection line of the program: a straight line from the source object to
// the cursor while a connection is drawn, shown on the window and the back buffer and erased
// by drawing it again with the erase pen. Window coordinates.
#pragma once
#include <cstdint>

#include "q9types.h"

struct Env;
struct Q9Obj;

struct Line {
    int32_t x1, y1;   // start, at the source
    int32_t x2, y2;   // end, following the cursor
    int32_t dx1, dy1; // start as last drawn
    int32_t dx2, dy2; // end as last drawn
    Env *env;
    Q9Gdi pen;
    Q9Gdi pen2;
    Q9Gdi pen3;
    Q9Gdi erasePen;
    Q9Obj *source; // the diagram's current object when the line was made
};

// NULL when a line already exists anywhere (box) or memory ran out (box).
Line *create_line(Env *env, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Q9Gdi pen, Q9Gdi pen2, Q9Gdi pen3,
                  Q9Gdi erasePen);
// NULL when the line was ended; the line itself when another diagram window is current.
Line *end_line(Line *line);
// Tip 0 the start, tip 1 the end.
void set_line_tip(Line *line, int tip, int32_t x, int32_t y);
void show_line(Line *line);
void hide_line(Line *line);
void move_line(Line *line);
// The diagram whose line exists, NULL when none.
Env *line_owner();
