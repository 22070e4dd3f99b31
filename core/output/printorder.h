// printorder.h: which objects a diagram report prints, and in what order: the boxes that carry
// the diagram's content (processes, stores and the diagram itself) from the top left outwards,
// then the objects that hang on none of them, the same way; what hangs on a box is printed in
// its section. With objects marked, only the marked ones. Also the report's title.
#pragma once
#include <cstdint>

#include "model/q9obj.h"
#include "q9types.h"

enum {
    PRINT_OBJECTS_MAX = 256, // an object table's size
    REPORT_TITLE_MAX = 41,
};

// x·x + y·y, unsigned 64 bits wide: any coordinates order by their distance from the origin.
uint64_t print_sort_key(int32_t x, int32_t y);
// 1 when the object hangs on the box (a process, the border or a store).
int print_objects_connected(const Q9Obj *object, const Q9Obj *box);
// Keeps only the marked objects, from the second entry on, when any is marked: 1 then, else 0
// and the list as it was. A marked link stands for its source.
int filter_marked_print_objects(Q9Obj **list, int *count);
// Boxes by key, then the loose objects on no box by key, then the objects without a section;
// text notes go. 1, or 0 without a list.
int order_print_objects(Q9Obj **list, int *count);
// The diagram window's objects, filtered and ordered, into list (PRINT_OBJECTS_MAX places), and
// the title: the diagram's designation, else the document name, each cut to REPORT_TITLE_MAX.
// The count, 0 when the objects cannot be walked.
int collect_print_objects(Q9Window window, Q9Obj **list, const char *documentName,
                          char title[REPORT_TITLE_MAX + 1]);
