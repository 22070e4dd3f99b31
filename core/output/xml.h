// xml.h: a diagram written as an XML document for other programs: one element per object with
// its texts, role data, flags, coordinates, connections and attributes, every formula evaluated
// afresh just before its object is written. There is no document tree: each element kind has
// its small writer that prints lines of fixed indentation into the sink.
#pragma once
#include <cstddef>
#include <cstdint>

#include "list/list.h"
#include "frame/filewriter.h"

struct Env;
struct Q9Obj;
struct strlist;
struct XmlSink;

// The proposed file name: the diagram's path with a closing ".q9" (exact) replaced by ".xml";
// any other name unchanged, an empty one empty. Returns the length of the proposal.
std::size_t xmlFileName(const Env *env, char *buffer, std::size_t size);

// The whole document: the declaration, "<diagram>", every object in table order, "</diagram>".
// 1 when the sink took everything.
int xmlWriteDiagram(Env *env, XmlSink *sink);

// Writes the document into the file through the writer (binary, so every line ends CR LF as
// written). XML_WRITTEN when the file holds the whole document; otherwise a file of that name
// is as it was, and the writer's error says why (0 when the diagram went during the export).
// The caller runs the postprocessor only after XML_WRITTEN.
enum { XML_WRITTEN = 1, XML_CANNOT_OPEN = 0, XML_WRITE_FAILED = -1 };
int xmlWriteFile(Env *env, const char *path, FileWriter *writer);

// The per-object writers, in the order the document calls them. The body works out the
// object's formulas afresh, every formula of the diagram forgotten first; xmlWriteDiagram
// writes the same values with one evaluation of the whole diagram wherever every formula
// evaluates alike (formulasEvaluateAlike). The body is 0 when the
// diagram window was closed while a box of its formulas was up: the object is gone and the
// document is abandoned (xmlWriteDiagram and xmlWriteFile answer as for a failed write).
void xmlWriteObjectStart(Q9Obj *object, XmlSink *sink);
int xmlWriteObjectBody(Env *env, Q9Obj *object, XmlSink *sink);
void xmlWriteObjectEnd(Q9Obj *object, XmlSink *sink);
// What the body writes, in its order: the role data (flows, processes, the border, stores,
// resources) or the texts (the other kinds), the coordinates, the connections, and, after the
// evaluation, the attributes with their stored values.
void xmlWriteProperties(Q9Obj *object, XmlSink *sink);
void xmlWriteTextProperties(Q9Obj *object, XmlSink *sink);
void xmlWriteCoordinates(Q9Obj *object, XmlSink *sink);
void xmlWriteConnections(Q9Obj *object, XmlSink *sink);
void xmlWriteAttributes(Q9Obj *object, XmlSink *sink);
