// tekvorn: the file driver's front: forwards to the system-level driver.
#include "tekvorn/qmr_comm.h"

// Passes open, close and read straight on to the vendor file driver, and reduces a write's byte
// count to success or failure.
int QmrDrvFile_Open(QmrHandle* hdlp, QmrDrvDesc* desc)
{
    return QmrDrvVenderFile_Open(hdlp, desc);
}
int QmrDrvFile_Close(QmrHandle* hdlp, QmrDrvDesc* desc)
{
    return QmrDrvVenderFile_Close(hdlp, desc);
}

int QmrDrvFile_Read(QmrHandle* hdlp, QmrDrvDesc* desc, void* buffer, std::size_t size)
{
    return QmrDrvVenderFile_Read(hdlp, desc, buffer, size);
}

int QmrDrvFile_Write(QmrHandle* hdlp, QmrDrvDesc* desc, const void* data, std::size_t len)
{
    // Only a full count gives 0; a short write and an error both give -1.
    return QmrDrvVenderFile_Write(hdlp, desc, data, len) == static_cast<int>(len) ? 0 : -1;
}
