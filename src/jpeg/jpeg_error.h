#pragma once

// libjpeg reports a fatal error through error_exit, which must not return: the decoder and the
// encoder jump back to the routine that called setjmp instead of letting the library exit().

#include <csetjmp>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Fills manager and installs the two handlers below on it.
jpeg_error_mgr *JpegJumpingErrors(JpegErrorManager &manager);

extern "C" {
// Keeps the library's text in the manager and jumps back.
void JpegJumpOnError(j_common_ptr cinfo);
// Nothing goes to stderr.
void JpegNoOutput(j_common_ptr cinfo);
}
