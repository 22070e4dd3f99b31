// integrity.h: the integrity check of diagram files. Every file ends with the line "checksum"
// and a check value computed from the lines before it; a file without it, or whose value does
// not match, is not opened. The check proves the file is unchanged, not who wrote it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

enum { CHECK_NAME_SIZE = 261 };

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
// The digest of every line of the stream from its start but the last (the "checksum" line),
// and the whole digest in *all when given.
// A stream holding exactly the bytes of the file that last passed the pre-check is not folded
// again: the pre-check's digests are taken (that copy is given back then).
uint32_t streamDigest(FILE *stream, uint32_t *all);
// Gives back the pre-check's copy of the file's bytes; the reader calls it when it is done.
void dropCheckedCopy();
// The pre-check's copy when the stream holds exactly its bytes, NULL otherwise; the stream is
// rewound to its start either way. The copy stays kept until it is given back: the record
// compare at the file's end still takes its digests.
const char *checkedCopyOf(FILE *stream, std::size_t *size);

// The opener's road, in one call: opens the path, checks it, closes it. INTEGRITY_UNREADABLE
// when it cannot be opened (the reader then makes an empty diagram); INTEGRITY_REFUSED, without
// a box, while a diagram is read.
enum IntegrityResult { INTEGRITY_REFUSED = 0, INTEGRITY_PASSED = 1, INTEGRITY_UNREADABLE = 2 };
IntegrityResult checkDiagramPath(const char *path);
