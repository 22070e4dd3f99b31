// connection_lines.h: the lines of an object block that name its connections (instream,
// outsignal, inlinks ...): each joins the object and the connections, making placeholders for
// those not read yet.
#pragma once

namespace reader_detail {
int hInstream();
int hOutstream();
int hInsignal();
int hOutsignal();
int hInlinks();
int hOutlinks();
int hOutDelivery();
int hInDelivery();
} // namespace reader_detail
