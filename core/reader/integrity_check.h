// integrity_check.h: the steps of the integrity check, for the reader and the check's tests:
// the file under check, its pre-check and the "checksum" line's handler, the line digests and
// the pre-check's copy; integrity.h is the check as the opener and the signing tool call it.
#pragma once
#include "reader/integrity.h"

// The stream and the name under check, set by the opener before the check and cleared after.
void setCheckedFile(FILE *stream, const char *name);
void clearCheckedFile();
const char *checkedFileName();

// 1 when the file under check passes, 0 when it is refused, after a box that says why: the
// mismatch warning, or, for a file without a "checksum" line, that it is no diagram file.
int preCheckDiagramFile();

// The handler of "checksum" in the pre-check: compares token 1 of the current line with the
// digest of the file, shows the warning on a mismatch, and reads the next line (none: the
// stream is left at its end). 1 for a match, 0 otherwise.
int checkDiagramChecksum();

// The same comparison on any stream, with the check value as text (NULL: a mismatch); the
// warning names the file under check. The stream is left at its end.
int checkStreamChecksum(FILE *stream, const char *value);

// The digest after folding the line in, with the counter that resetChecksum sets to 0.
uint32_t stringChecksum(const char *line, uint32_t digest);
void resetChecksum();

// The pre-check's copy when the stream holds exactly its bytes, NULL otherwise; the stream is
// rewound to its start either way. The copy stays kept until it is given back: the record
// compare at the file's end still takes its digests.
const char *checkedCopyOf(FILE *stream, std::size_t *size);
