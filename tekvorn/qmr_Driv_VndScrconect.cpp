// tekvorn: writing a text to a stream, flushed at once so stdout and stderr keep their order.
#include "tekvorn/qmr_comm.h"

int QmrDrvVenderScr_Write(FILE* stream, const char* text)
{
    if (stream == nullptr || text == nullptr) return -1;
    if (std::fputs(text, stream) < 0) return -1;
    return std::fflush(stream) == 0 ? 0 : -1;
}
