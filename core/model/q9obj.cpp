// q9obj.cpp: the kind table.
#include "model/q9obj.h"

#include "model/properties.h"

// Gives each kind number its Swedish noun in the bare, indefinite and definite forms used in
// messages. The order of rows matters where a noun occurs twice: a search for "lager" from the top
// stops at STORE_Q9.
const Q9KindRow q9KindTable[Q9_KIND_ROWS] = {
    {BORDER_Q9, "diagram", "ett diagram", "diagrammet"},
    {MARGIN_Q9, "marginal", "en marginal", "marginalen"},
    {EVENT_Q9, "händelse", "en händelse", "händelsen"},
    {LINK_Q9, "länk", "en länk", "länken"},
    {TEXTNOTE_Q9, "textnot", "en textnot", "textnoten"},
    {PIPE_Q9, "flöde", "ett flöde", "flödet"},
    {PROCESS_Q9, "process", "en process", "processen"},
    {REFERENCE_Q9, "referens", "en referens", "referensen"},
    {STORE_Q9, "lager", "ett lager", "lagret"},
    {SECOND_STORE_Q9, "lager", "ett lager", "lagret"},
    {RESOURCE_Q9, "resurs", "en resurs", "resursen"},
    {SIGNAL_Q9, "signal", "en signal", "signalen"},
    {TERMINAL_Q9, "terminal", "en terminal", "terminalen"},
};

// The bound is taken from the array itself, so it follows Q9_NAME_SIZE.
void setObjectName(Q9Obj *object, const char *text) { copyBounded(object->name, sizeof object->name, text); }
