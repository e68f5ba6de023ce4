#pragma once
/* The capture wrapper's C interface. Every function returns 0 on success. A context is owned by
 * the caller, zeroed before first use, and only touched through these functions; one thread at a
 * time per context. Capture runs on the wrapper's own thread into a circular buffer. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DSW_MAX_DEVICES 16
#define DSW_ERR_NO_SERVER (-1)
#define DSW_ERR_NO_DEVICE (-2)
#define DSW_ERR_BAD_FORMAT (-3)
#define DSW_ERR_NOT_OPEN (-4)
#define DSW_ERR_NOT_SUPPORTED (-5)

typedef struct {
    unsigned char opaque[96];
} DSW_Context;

typedef struct {
    unsigned char id[16]; /* identifies the device; only the wrapper reads it */
    char name[128];       /* zero-terminated, UTF-8 */
} DSW_DeviceRecord;

typedef struct {
    int32_t count;
    DSW_DeviceRecord devices[DSW_MAX_DEVICES];
} DSW_DeviceList;

#define DSW_API __attribute__((visibility("default")))

DSW_API int32_t DSW_Init(DSW_Context* context);
DSW_API int32_t DSW_Term(DSW_Context* context);
/* Fills the list with the capture devices: record 0 is the system's default input. */
DSW_API int32_t DSW_Enumerate(DSW_DeviceList* list);
DSW_API int32_t DSW_InitInputDevice(DSW_Context* context, const DSW_DeviceRecord* device);
/* The capture buffer holds at least `bufferSize` bytes, and enough for a reader that stalls for
   several seconds; it takes memory only for what it holds. */
DSW_API int32_t DSW_InitInputBuffer(DSW_Context* context, int32_t bitsPerSample, int32_t sampleRate,
                                    int32_t channels, int32_t bufferSize);
DSW_API int32_t DSW_StartInput(DSW_Context* context);
DSW_API int32_t DSW_StopInput(DSW_Context* context);
/* Bytes captured and not yet read. */
DSW_API int32_t DSW_QueryInputFilled(DSW_Context* context, int32_t* bytes);
/* Sleeps until at least `atLeast` bytes are captured and not yet read, or `timeoutMs` passed;
   `bytes` receives what is there then. */
DSW_API int32_t DSW_WaitInputFilled(DSW_Context* context, int32_t atLeast, int32_t timeoutMs, int32_t* bytes);
/* Copies `count` captured bytes, oldest first, and frees them in the buffer. */
DSW_API int32_t DSW_ReadBlock(DSW_Context* context, void* destination, int32_t count);
/* Captured bytes that were lost because the buffer was full (the reader fell behind), since the
   buffer was made. */
DSW_API int32_t DSW_QueryInputDropped(DSW_Context* context, int64_t* bytes);

/* Playback is not offered: these answer DSW_ERR_NOT_SUPPORTED. */
DSW_API int32_t DSW_InitOutputDevice(DSW_Context* context, const DSW_DeviceRecord* device);
DSW_API int32_t DSW_InitOutputBuffer(DSW_Context* context, int32_t bitsPerSample, int32_t sampleRate,
                                     int32_t channels, int32_t bufferSize);
DSW_API int32_t DSW_StartOutput(DSW_Context* context);
DSW_API int32_t DSW_StopOutput(DSW_Context* context);
DSW_API int32_t DSW_RestartOutput(DSW_Context* context);
DSW_API int32_t DSW_GetOutputStatus(DSW_Context* context);
DSW_API int32_t DSW_WriteBlock(DSW_Context* context, const void* source, int32_t count);
DSW_API int32_t DSW_ZeroEmptySpace(DSW_Context* context);
DSW_API int32_t DSW_QueryOutputSpace(DSW_Context* context, int32_t* bytes);

#ifdef __cplusplus
}
#endif
