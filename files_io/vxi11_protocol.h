#pragma once
/* The VXI-11 core channel: program and procedure numbers, flags, error codes and the records of
 * the calls the VISA layer and the loopback instrument use, with their XDR routines (built on
 * libtirpc's XDR primitives). Shared by the client and the loopback instrument, so both speak
 * exactly the same records. */
#include <rpc/rpc.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VXI11_DEVICE_CORE 0x0607AF
#define VXI11_DEVICE_CORE_VERSION 1

enum vxi11_procedure {
    VXI11_CREATE_LINK = 10,
    VXI11_DEVICE_WRITE = 11,
    VXI11_DEVICE_READ = 12,
    VXI11_DESTROY_LINK = 23
};

/* Operation flags of write and read. */
#define VXI11_FLAG_WAITLOCK 0x01
#define VXI11_FLAG_END 0x08
#define VXI11_FLAG_TERMCHRSET 0x80

/* Reasons a read returned. */
#define VXI11_REASON_REQCNT 0x01
#define VXI11_REASON_CHR 0x02
#define VXI11_REASON_END 0x04

/* Device error codes. */
enum vxi11_error {
    VXI11_NO_ERROR = 0,
    VXI11_SYNTAX_ERROR = 1,
    VXI11_DEVICE_NOT_ACCESSIBLE = 3,
    VXI11_INVALID_LINK = 4,
    VXI11_PARAMETER_ERROR = 5,
    VXI11_OPERATION_NOT_SUPPORTED = 8,
    VXI11_OUT_OF_RESOURCES = 9,
    VXI11_IO_TIMEOUT = 15,
    VXI11_IO_ERROR = 17
};

/* The longest device name a link request may carry. */
#define VXI11_MAX_DEVICE_NAME 256

typedef struct {
    int32_t client_id;
    bool_t lock_device;
    uint32_t lock_timeout;
    char* device;
} vxi11_create_link_parms;

typedef struct {
    int32_t error;
    int32_t lid;
    unsigned short abort_port;
    uint32_t max_recv_size;
} vxi11_create_link_resp;

/* Variable-length bytes. When decoding, data_cap bounds the length (0: no bound); a data_val set
 * before decoding is filled in place (it must hold data_cap bytes), otherwise XDR allocates it. */
typedef struct {
    u_int data_len;
    char* data_val;
    u_int data_cap;
} vxi11_bytes;

typedef struct {
    int32_t lid;
    uint32_t io_timeout;
    uint32_t lock_timeout;
    int32_t flags;
    vxi11_bytes data;
} vxi11_write_parms;

typedef struct {
    int32_t error;
    uint32_t size;
} vxi11_write_resp;

typedef struct {
    int32_t lid;
    uint32_t request_size;
    uint32_t io_timeout;
    uint32_t lock_timeout;
    int32_t flags;
    char term_char;
} vxi11_read_parms;

typedef struct {
    int32_t error;
    int32_t reason;
    vxi11_bytes data;
} vxi11_read_resp;

typedef struct {
    int32_t error;
} vxi11_device_error;

bool_t xdr_vxi11_link(XDR* xdrs, int32_t* lid);
bool_t xdr_vxi11_create_link_parms(XDR* xdrs, vxi11_create_link_parms* p);
bool_t xdr_vxi11_create_link_resp(XDR* xdrs, vxi11_create_link_resp* p);
bool_t xdr_vxi11_write_parms(XDR* xdrs, vxi11_write_parms* p);
bool_t xdr_vxi11_write_resp(XDR* xdrs, vxi11_write_resp* p);
bool_t xdr_vxi11_read_parms(XDR* xdrs, vxi11_read_parms* p);
bool_t xdr_vxi11_read_resp(XDR* xdrs, vxi11_read_resp* p);
bool_t xdr_vxi11_device_error(XDR* xdrs, vxi11_device_error* p);

#ifdef __cplusplus
}

// libtirpc takes every XDR routine as the variadic xdrproc_t.
template <typename record_t>
inline xdrproc_t as_xdrproc(bool_t (*routine)(XDR*, record_t*))
{
    return reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(routine));
}

inline xdrproc_t as_xdrproc(bool_t (*routine)())
{
    return reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(routine));
}
#endif
