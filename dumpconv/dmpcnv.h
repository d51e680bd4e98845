/* System-dump converter: the three functions that NELK and other programs
   call. Paths are narrow (UTF-8 on this platform); results are 0, or -1 with
   the converter's error code written through the last argument. One check or
   conversion runs at a time in a process (calls are serialised). */
#ifndef DUMPCONV_DMPCNV_H
#define DUMPCONV_DMPCNV_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(DMPCNV_BUILDING_LIBRARY)
#define DMPCNV_API __attribute__((visibility("default")))
#else
#define DMPCNV_API
#endif

/* Flag bits of ConvertSystemDump. */
#define DMPCNV_FLAG_WEV_DUMPS 0x1             /* wevdump1.tar, wevdump2.tar */
#define DMPCNV_FLAG_SHARED_MEMORY 0x2         /* dkcsm%02x.dmp; needed for configuration files */
#define DMPCNV_FLAG_DKCPM 0x4                 /* dkcpm%02x_%02x.dmp */
#define DMPCNV_FLAG_DKCLM 0x8                 /* dkclm%02x.dmp */
#define DMPCNV_FLAG_SYS 0x10                  /* sys%02x.dmp */
#define DMPCNV_FLAG_LCP 0x20                  /* lcp%02x.dmp */
#define DMPCNV_FLAG_SAS 0x40                  /* sas%02x.dmp */
#define DMPCNV_FLAG_CHECK_DUMPS 0x80          /* dkcwchk1-%02x_%02x.dmp */
#define DMPCNV_FLAG_RAPID 0x100               /* dkcrapid%04x.dmp */
#define DMPCNV_FLAG_SHARED_MEMORY_ONLY 0x1000 /* only dkcsm01 and dkcsm0e, no configuration */
#define DMPCNV_FLAG_MAKE_CONFIG 0x10000       /* configuration files under dkc200/config */
#define DMPCNV_FLAG_ARCHIVE 0x1000000         /* pack the result into the archive path */
#define DMPCNV_FLAG_LOG 0x2000000             /* write the log to the log path */

/* Model types reported by CheckSystemDump. */
#define DMPCNV_TYPE_KELDA_HN 31

/* Writes the dump's model type on success (error code untouched); on failure
   writes the error code (model type untouched) and returns -1. */
DMPCNV_API int CheckSystemDump(const char* dumpPath, int* modelType, int* errorCode);

/* Converts the dump into the dkc200 folder tree under outputFolder (which
   must exist). archivePath is read only with DMPCNV_FLAG_ARCHIVE, logPath only
   with DMPCNV_FLAG_LOG; a relative archive path is taken under outputFolder. */
DMPCNV_API int ConvertSystemDump(const char* dumpPath, const char* outputFolder, int flags, const char* archivePath,
                                 const char* logPath, int* errorCode);

/* Copies "Version 3.9.1" with its terminating zero (14 bytes). */
DMPCNV_API void GetDmpcnvVersion(char* buffer);

#ifdef __cplusplus
}
#endif

#endif
