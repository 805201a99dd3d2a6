#include "jpeg/jpeg_error.h"

jpeg_error_mgr *JpegJumpingErrors(JpegErrorManager &manager)
{
    jpeg_error_mgr *errors = jpeg_std_error(&manager.pub);
    errors->error_exit = JpegJumpOnError;
    errors->output_message = JpegNoOutput;
    return errors;
}

extern "C" void JpegJumpOnError(j_common_ptr cinfo)
{
    auto *manager = reinterpret_cast<JpegErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

extern "C" void JpegNoOutput(j_common_ptr) {}
