/* XDR routines of the VXI-11 core records, each field through libtirpc's primitive. */
#include "vxi11_protocol.h"

/* A data_cap of 0 means no bound. The write records built by the transport leave it at 0 when
   encoding, while read sets it to the room left, so a 5000-byte reply against a cap of 4096 fails
   the whole record decode. */
static bool_t xdr_vxi11_bytes(XDR* xdrs, vxi11_bytes* b)
{
    u_int cap = b->data_cap != 0 ? b->data_cap : ~0u;
    return xdr_bytes(xdrs, &b->data_val, &b->data_len, cap);
}

bool_t xdr_vxi11_link(XDR* xdrs, int32_t* lid)
{
    return xdr_int32_t(xdrs, lid);
}

bool_t xdr_vxi11_create_link_parms(XDR* xdrs, vxi11_create_link_parms* p)
{
    /* The fields go in the record's wire order. Each && stops at the first field that fails, and
       that failure fails the whole record. The device name is limited to VXI11_MAX_DEVICE_NAME
       bytes. */
    return xdr_int32_t(xdrs, &p->client_id) && xdr_bool(xdrs, &p->lock_device) &&
           xdr_u_int32_t(xdrs, &p->lock_timeout) && xdr_string(xdrs, &p->device, VXI11_MAX_DEVICE_NAME);
}

bool_t xdr_vxi11_create_link_resp(XDR* xdrs, vxi11_create_link_resp* p)
{
    return xdr_int32_t(xdrs, &p->error) && xdr_int32_t(xdrs, &p->lid) && xdr_u_short(xdrs, &p->abort_port) &&
           xdr_u_int32_t(xdrs, &p->max_recv_size);
}

bool_t xdr_vxi11_write_parms(XDR* xdrs, vxi11_write_parms* p)
{
    return xdr_int32_t(xdrs, &p->lid) && xdr_u_int32_t(xdrs, &p->io_timeout) &&
           xdr_u_int32_t(xdrs, &p->lock_timeout) && xdr_int32_t(xdrs, &p->flags) && xdr_vxi11_bytes(xdrs, &p->data);
}

bool_t xdr_vxi11_write_resp(XDR* xdrs, vxi11_write_resp* p)
{
    return xdr_int32_t(xdrs, &p->error) && xdr_u_int32_t(xdrs, &p->size);
}

bool_t xdr_vxi11_read_parms(XDR* xdrs, vxi11_read_parms* p)
{
    return xdr_int32_t(xdrs, &p->lid) && xdr_u_int32_t(xdrs, &p->request_size) &&
           xdr_u_int32_t(xdrs, &p->io_timeout) && xdr_u_int32_t(xdrs, &p->lock_timeout) &&
           xdr_int32_t(xdrs, &p->flags) && xdr_char(xdrs, &p->term_char);
}

bool_t xdr_vxi11_read_resp(XDR* xdrs, vxi11_read_resp* p)
{
    /* The data goes through the cap-checked bytes routine, so a caller that presets data_val and
       data_cap has the answer decoded directly into its own buffer. */
    return xdr_int32_t(xdrs, &p->error) && xdr_int32_t(xdrs, &p->reason) && xdr_vxi11_bytes(xdrs, &p->data);
}

bool_t xdr_vxi11_device_error(XDR* xdrs, vxi11_device_error* p)
{
    return xdr_int32_t(xdrs, &p->error);
}
