// The layer's own message texts, word for word. A "%s" or "%d" is filled in
// with FormatMessage() by the code that raises the failure.
#pragma once

inline constexpr const char* SUnknownExtension = "Unknown picture file extension (.%s)";
inline constexpr const char* SFOpenError = "Cannot open file %s";
inline constexpr const char* SReadError = "Stream read error";
inline constexpr const char* SFCreateError = "Cannot create file %s";
inline constexpr const char* SWriteError = "Stream write error";
inline constexpr const char* SInvalidBitmap = "Bitmap image is not valid";
inline constexpr const char* SInvalidIcon = "Icon image is not valid";
inline constexpr const char* SInvalidMetafile = "Metafile is not valid";
inline constexpr const char* SOSError = "System Error.  Code: %d.\r\n%s";
inline constexpr const char* SScanLine = "Scan line index out of range";
inline constexpr const char* SNoCanvasHandle = "Canvas does not allow drawing";
inline constexpr const char* SOutOfResources = "Out of system resources";
inline constexpr const char* SOutOfMemory = "Out of memory";
