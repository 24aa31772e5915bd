#pragma once
/* Brimvale's VISA layer: the eight VISA C entry points the instrument wrappers use, with the
 * VISA types and status values they need, declared here from the published VISA C signatures.
 *
 * Where the calls go is decided at every viOpenDefaultRM, and every object opened from that
 * resource manager session stays with the same backend:
 *  - BRIMVALE_VISA_LIBRARY names a VISA shared library: it is loaded and every call is forwarded
 *    to it; when it cannot be loaded, viOpenDefaultRM fails with VI_ERROR_LIBRARY_NFOUND.
 *    Set but empty: the built-in LAN backend, without looking for a library.
 *  - Unset: the conventional "libvisa.so" when it loads, otherwise the built-in LAN backend.
 *
 * The built-in LAN backend reaches instruments itself:
 *  - "TCPIP[board]::host::port::SOCKET": SCPI text over a raw TCP socket; a read ends its message
 *    at a line feed.
 *  - "TCPIP[board]::host[::device][::INSTR]" (device "inst0" when absent) and "LOCALHOST"
 *    (inst0 at 127.0.0.1): VXI-11 over ONC RPC. The portmapper port is 111 unless
 *    BRIMVALE_VXI11_PORTMAPPER_PORT names another. An IPv6 host is written in brackets.
 *  - viFindRsrc matches the expression against the comma-separated resource names of
 *    BRIMVALE_VISA_RESOURCES; without the variable it finds nothing.
 *  - Open timeout: the one viOpen is given. I/O timeout: VI_ATTR_TMO_VALUE (default 2000 ms),
 *    which bounds each wait for progress, so a transfer that keeps moving completes however
 *    large it is, and a silent instrument gives VI_ERROR_TMO.
 * All entry points may be called from any thread. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t ViInt32;
typedef uint32_t ViUInt32;
typedef uint64_t ViUInt64;
typedef char ViChar;
typedef unsigned char ViByte;
typedef ViInt32 ViStatus;
typedef ViUInt32 ViObject;
typedef ViObject ViSession;
typedef ViObject ViFindList;
typedef ViUInt32 ViAccessMode;
typedef ViUInt32 ViAttr;
typedef ViUInt64 ViAttrState; /* 64-bit platforms */
typedef ViSession* ViPSession;
typedef ViFindList* ViPFindList;
typedef ViUInt32* ViPUInt32;
typedef ViByte* ViPBuf;
typedef const ViByte* ViConstBuf;
typedef const ViChar* ViConstString;
typedef ViConstString ViConstRsrc;

#define VI_NULL 0
#define VI_NO_LOCK ((ViAccessMode)0)
#define VI_FIND_BUFLEN 256
#define VI_TMO_IMMEDIATE ((ViUInt32)0)
#define VI_TMO_INFINITE ((ViUInt32)0xFFFFFFFFUL)

#define VI_ATTR_TMO_VALUE ((ViAttr)0x3FFF001AUL)

#define VI_SUCCESS ((ViStatus)0)
#define VI_SUCCESS_TERM_CHAR ((ViStatus)0x3FFF0005L)
#define VI_SUCCESS_MAX_CNT ((ViStatus)0x3FFF0006L)
#define VI_WARN_NULL_OBJECT ((ViStatus)0x3FFF0082L)

#define VI_ERROR_SYSTEM_ERROR ((ViStatus)(int32_t)0xBFFF0000UL)
#define VI_ERROR_INV_OBJECT ((ViStatus)(int32_t)0xBFFF000EUL)
#define VI_ERROR_INV_EXPR ((ViStatus)(int32_t)0xBFFF0010UL)
#define VI_ERROR_RSRC_NFOUND ((ViStatus)(int32_t)0xBFFF0011UL)
#define VI_ERROR_INV_RSRC_NAME ((ViStatus)(int32_t)0xBFFF0012UL)
#define VI_ERROR_INV_ACC_MODE ((ViStatus)(int32_t)0xBFFF0013UL)
#define VI_ERROR_TMO ((ViStatus)(int32_t)0xBFFF0015UL)
#define VI_ERROR_NSUP_ATTR ((ViStatus)(int32_t)0xBFFF001DUL)
#define VI_ERROR_NSUP_ATTR_STATE ((ViStatus)(int32_t)0xBFFF001EUL)
#define VI_ERROR_ALLOC ((ViStatus)(int32_t)0xBFFF003CUL)
#define VI_ERROR_IO ((ViStatus)(int32_t)0xBFFF003EUL)
#define VI_ERROR_RSRC_BUSY ((ViStatus)(int32_t)0xBFFF0072UL)
#define VI_ERROR_INV_PARAMETER ((ViStatus)(int32_t)0xBFFF0078UL)
#define VI_ERROR_LIBRARY_NFOUND ((ViStatus)(int32_t)0xBFFF009EUL)
#define VI_ERROR_CONN_LOST ((ViStatus)(int32_t)0xBFFF00A6UL)

ViStatus viOpenDefaultRM(ViPSession vi);
ViStatus viFindRsrc(ViSession sesn, ViConstString expr, ViPFindList vi, ViPUInt32 retCnt,
                    ViChar desc[]);
ViStatus viFindNext(ViFindList vi, ViChar desc[]);
ViStatus viOpen(ViSession sesn, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout,
                ViPSession vi);
ViStatus viClose(ViObject vi);
ViStatus viSetAttribute(ViObject vi, ViAttr attrName, ViAttrState attrValue);
ViStatus viWrite(ViSession vi, ViConstBuf buf, ViUInt32 cnt, ViPUInt32 retCnt);
ViStatus viRead(ViSession vi, ViPBuf buf, ViUInt32 cnt, ViPUInt32 retCnt);

#ifdef __cplusplus
}
#endif
