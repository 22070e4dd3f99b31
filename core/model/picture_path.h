// picture_path.h: the guard before any picture file is opened, for the diagram's picture list
// and the object dialogs alike.
#pragma once

// 1 when the path may be opened as a local picture file: not empty, no UNC or device
// namespace ("\\server", "\\?\", "\\.\", either slash), no device name (namesDevice: CON, NUL,
// LPT1 ..., with or without an extension) as any part of it.
int isLocalPicturePath(const char *path);
