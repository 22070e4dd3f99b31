// picture_path.h: the guard before any picture file is opened, for the diagram's picture list
// and the object dialogs alike.
#pragma once

// 1 when the path may be opened as a local picture file: not empty, no UNC or device
// namespace ("\\server", "\\?\", "\\.\", either slash), no device name (CON, PRN, AUX, NUL,
// COM1..9, LPT1..9, CONIN$, CONOUT$, with or without an extension) as any part of it.
int isLocalPicturePath(const char *path);
