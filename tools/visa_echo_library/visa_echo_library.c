/* A stand-in VISA library. It knows the resources "ECHO0::1::INSTR" and "ECHO0::2::INSTR";
 * "*IDN?" is answered with "Brimvale,VISA echo library,<resource>,1" and a line feed, any other
 * write is answered with the written bytes. The I/O timeout set last is answered to "TMO?".
 * Two commands make it misbehave the way a broken library or instrument might: after "STALL?"
 * the next ECHO_STALL_READS reads bring no byte yet claim the message goes on (then the answer
 * "stalled" follows), and after "OVER?" the next read claims more bytes than the buffer holds.
 * "LINES?" is answered with two lines, one per read, the first ending in VI_SUCCESS_TERM_CHAR as a
 * library that stops at the termination character does. */
#include "visa_layer.h"

#include <stdio.h>
#include <string.h>

#define ECHO_MANAGER 1000u
#define ECHO_FIND_LIST 2000u
#define ECHO_FIRST_SESSION 3000u
#define ECHO_SESSIONS 16u
#define ECHO_ANSWER 512u
#define ECHO_STALL_READS 10000u

static const char* const echo_resources[] = {"ECHO0::1::INSTR", "ECHO0::2::INSTR"};
static unsigned echo_next_match;

struct echo_session {
    int open;
    char name[VI_FIND_BUFLEN];
    char answer[ECHO_ANSWER];
    size_t answer_length, answer_read;
    ViUInt32 timeout;
    unsigned stall_left;
    int over_count;
    int by_lines;
};
static struct echo_session echo_sessions[ECHO_SESSIONS];

static struct echo_session* echo_find(ViObject vi)
{
    if (vi < ECHO_FIRST_SESSION || vi >= ECHO_FIRST_SESSION + ECHO_SESSIONS)
        return NULL;
    return echo_sessions[vi - ECHO_FIRST_SESSION].open ? &echo_sessions[vi - ECHO_FIRST_SESSION] : NULL;
}

ViStatus viOpenDefaultRM(ViPSession vi)
{
    *vi = ECHO_MANAGER;
    return VI_SUCCESS;
}

ViStatus viFindRsrc(ViSession sesn, ViConstString expr, ViPFindList vi, ViPUInt32 retCnt, ViChar desc[])
{
    (void)expr;
    if (sesn != ECHO_MANAGER)
        return VI_ERROR_INV_OBJECT;
    strcpy(desc, echo_resources[0]);
    echo_next_match = 1;
    *vi = ECHO_FIND_LIST;
    *retCnt = 2;
    return VI_SUCCESS;
}

ViStatus viFindNext(ViFindList vi, ViChar desc[])
{
    if (vi != ECHO_FIND_LIST || echo_next_match >= 2)
        return VI_ERROR_RSRC_NFOUND;
    strcpy(desc, echo_resources[echo_next_match++]);
    return VI_SUCCESS;
}

ViStatus viOpen(ViSession sesn, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout, ViPSession vi)
{
    unsigned i;
    (void)mode;
    (void)timeout;
    if (sesn != ECHO_MANAGER)
        return VI_ERROR_INV_OBJECT;
    for (i = 0; i < ECHO_SESSIONS; ++i) {
        if (!echo_sessions[i].open) {
            memset(&echo_sessions[i], 0, sizeof(echo_sessions[i]));
            echo_sessions[i].open = 1;
            echo_sessions[i].timeout = 2000;
            snprintf(echo_sessions[i].name, sizeof(echo_sessions[i].name), "%s", name);
            *vi = ECHO_FIRST_SESSION + i;
            return VI_SUCCESS;
        }
    }
    return VI_ERROR_ALLOC;
}

ViStatus viClose(ViObject vi)
{
    struct echo_session* session = echo_find(vi);
    if (session)
        session->open = 0;
    return VI_SUCCESS;
}

ViStatus viSetAttribute(ViObject vi, ViAttr attrName, ViAttrState attrValue)
{
    struct echo_session* session = echo_find(vi);
    if (!session || attrName != VI_ATTR_TMO_VALUE)
        return VI_ERROR_NSUP_ATTR;
    session->timeout = (ViUInt32)attrValue;
    return VI_SUCCESS;
}

ViStatus viWrite(ViSession vi, ViConstBuf buf, ViUInt32 cnt, ViPUInt32 retCnt)
{
    struct echo_session* session = echo_find(vi);
    char answer[ECHO_ANSWER];
    if (!session)
        return VI_ERROR_INV_OBJECT;
    if (cnt == 5 && memcmp(buf, "*IDN?", 5) == 0)
        snprintf(answer, sizeof(answer), "Brimvale,VISA echo library,%s,1\n", session->name);
    else if (cnt == 4 && memcmp(buf, "TMO?", 4) == 0)
        snprintf(answer, sizeof(answer), "%u\n", (unsigned)session->timeout);
    else if (cnt == 6 && memcmp(buf, "STALL?", 6) == 0)
        snprintf(answer, sizeof(answer), "stalled\n");
    else if (cnt == 5 && memcmp(buf, "OVER?", 5) == 0)
        snprintf(answer, sizeof(answer), "over\n");
    else if (cnt == 6 && memcmp(buf, "LINES?", 6) == 0)
        snprintf(answer, sizeof(answer), "first line\nsecond line\n");
    else
        snprintf(answer, sizeof(answer), "%.*s", (int)(cnt < ECHO_ANSWER ? cnt : ECHO_ANSWER - 1), (const char*)buf);
    memcpy(session->answer, answer, sizeof(answer));
    session->answer_length = strlen(session->answer);
    session->answer_read = 0;
    session->stall_left = cnt == 6 && memcmp(buf, "STALL?", 6) == 0 ? ECHO_STALL_READS : 0;
    session->over_count = cnt == 5 && memcmp(buf, "OVER?", 5) == 0;
    session->by_lines = cnt == 6 && memcmp(buf, "LINES?", 6) == 0;
    *retCnt = cnt;
    return VI_SUCCESS;
}

ViStatus viRead(ViSession vi, ViPBuf buf, ViUInt32 cnt, ViPUInt32 retCnt)
{
    struct echo_session* session = echo_find(vi);
    size_t left, take;
    if (!session)
        return VI_ERROR_INV_OBJECT;
    if (session->stall_left > 0) {
        --session->stall_left;
        *retCnt = 0;
        return VI_SUCCESS_TERM_CHAR;
    }
    left = session->answer_length - session->answer_read;
    take = left < cnt ? left : cnt;
    if (session->by_lines) {
        const char* line_end = memchr(session->answer + session->answer_read, '\n', take);
        if (line_end && (size_t)(line_end - session->answer - session->answer_read) + 1 < left) {
            take = (size_t)(line_end - session->answer - session->answer_read) + 1;
            memcpy(buf, session->answer + session->answer_read, take);
            session->answer_read += take;
            *retCnt = (ViUInt32)take;
            return VI_SUCCESS_TERM_CHAR;
        }
    }
    memcpy(buf, session->answer + session->answer_read, take);
    session->answer_read += take;
    *retCnt = (ViUInt32)take;
    if (session->over_count) {
        session->over_count = 0;
        *retCnt = cnt + 100u;
    }
    return session->answer_read == session->answer_length ? VI_SUCCESS : VI_SUCCESS_MAX_CNT;
}
