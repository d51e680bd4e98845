// tekvorn: the screen driver: standard output and standard error of the run.
#include "tekvorn/qmr_comm.h"

int QmrDrvScr_Write(QmrHandle* hdlp, int type, const char* text)
{
    if (hdlp == nullptr || text == nullptr) return -1;
    return QmrDrvVenderScr_Write(type == QMR_TR_STDERR ? qmr_ctx_err(hdlp) : qmr_ctx_out(hdlp), text);
}
