// integrity.h: the integrity check of diagram files. Every file ends with the line "checksum"
// and a check value computed from the lines before it; a file without it, or whose value does
// not match, is not opened. The check proves the file is unchanged, not who wrote it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

enum { CHECK_NAME_SIZE = 261 };

// The digest of every line of the stream from its start but the last (the "checksum" line),
// and the whole digest in *all when given.
// A stream holding exactly the bytes of the file that last passed the pre-check is not folded
// again: the pre-check's digests are taken (that copy is given back then).
uint32_t streamDigest(FILE *stream, uint32_t *all);
// Gives back the pre-check's copy of the file's bytes; the reader calls it when it is done.
void dropCheckedCopy();

// The opener's road, in one call: opens the path, checks it, closes it. INTEGRITY_UNREADABLE
// when it cannot be opened (the reader then makes an empty diagram); INTEGRITY_REFUSED, without
// a box, while a diagram is read.
enum IntegrityResult { INTEGRITY_REFUSED = 0, INTEGRITY_PASSED = 1, INTEGRITY_UNREADABLE = 2 };
IntegrityResult checkDiagramPath(const char *path);
