#pragma once
// The C interface of our BASS replacement (libbass.so, libbasscd.so, libbasswma.so): the types
// and signatures of the entry points the program calls, and the names every library exports.
// Callers bind these at run time; nothing links against the libraries except the add-ons.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t DWORD;
typedef int32_t BOOL;
typedef uint64_t QWORD;
typedef DWORD HSTREAM;
typedef DWORD HRECORD;
typedef DWORD HCHANNEL;

// Recording callback: return nonzero to keep the channel running.
typedef BOOL (*RECORDPROC)(HRECORD handle, const void* buffer, DWORD length, void* user);

// Error codes the program tells apart; 0 = the last call succeeded.
enum {
    BASS_OK = 0,
    BASS_ERROR_DRIVER = 3,     // no driver for the device, or the device is busy
    BASS_ERROR_INIT = 8,       // the device (output or recording) is not set up
    BASS_ERROR_START = 9,      // output cannot start (device 0 has no output)
    BASS_ERROR_ALREADY = 14,   // already set up: free first
    BASS_ERROR_HANDLE = 5,     // unknown handle
    BASS_ERROR_ILLPARAM = 20,  // a parameter out of range (input or track number)
    BASS_ERROR_DEVICE = 23,    // no such device, or it cannot do what was asked
    BASS_ERROR_NOTAUDIO = 35,  // a CD track that holds data
    BASS_ERROR_UNAVAILABLE = 39  // the entry point is not available in this implementation
};

// Settings of BASS_RecordSetInput; bit 0x10000 of BASS_RecordGetInput = switched off.
enum {
    BASS_INPUT_OFF = 0x10000,
    BASS_INPUT_ON = 0x20000,
    BASS_INPUT_LEVEL = 0x40000
};

// Version word of the 2.0 interface: low half 2, high half 0.
enum { BASS_VERSION_WORD = 2 };

typedef BOOL (*BASS_Init_t)(int device, DWORD freq, DWORD flags, void* window, void* clsid);
typedef BOOL (*BASS_Free_t)(void);
typedef DWORD (*BASS_GetVersion_t)(void);
typedef int (*BASS_ErrorGetCode_t)(void);
typedef BOOL (*BASS_RecordInit_t)(int device);
typedef BOOL (*BASS_RecordFree_t)(void);
typedef const char* (*BASS_RecordGetInputName_t)(int input);
typedef DWORD (*BASS_RecordGetInput_t)(int input);
typedef BOOL (*BASS_RecordSetInput_t)(int input, DWORD setting);
typedef HRECORD (*BASS_RecordStart_t)(DWORD freq, DWORD flags, RECORDPROC proc, void* user);
typedef DWORD (*BASS_ChannelGetLevel_t)(DWORD handle);
typedef BOOL (*BASS_ChannelStop_t)(DWORD handle);
typedef BOOL (*BASS_StreamFree_t)(HSTREAM handle);
typedef BOOL (*BASS_StreamPlay_t)(HSTREAM handle, BOOL flush, DWORD flags);
typedef DWORD (*BASS_CD_GetDriveLetter_t)(DWORD drive);
typedef HSTREAM (*BASS_CD_StreamCreate_t)(DWORD drive, DWORD track, DWORD flags);

// Every name libbass.so exports for the program, in the order the program binds them.
#define ROVA_BASS_NAMES(X)                                                                              \
    X(BASS_SetConfig) X(BASS_GetConfig) X(BASS_GetVersion) X(BASS_GetDeviceDescription)                \
    X(BASS_ErrorGetCode) X(BASS_Init) X(BASS_SetDevice) X(BASS_GetDevice) X(BASS_Free)                 \
    X(BASS_GetDSoundObject) X(BASS_GetInfo) X(BASS_Update) X(BASS_GetCPU) X(BASS_Start) X(BASS_Stop)   \
    X(BASS_Pause) X(BASS_SetVolume) X(BASS_GetVolume) X(BASS_Set3DFactors) X(BASS_Get3DFactors)        \
    X(BASS_Set3DPosition) X(BASS_Get3DPosition) X(BASS_Apply3D) X(BASS_SetEAXParameters)               \
    X(BASS_GetEAXParameters) X(BASS_MusicLoad) X(BASS_MusicFree) X(BASS_MusicGetName)                  \
    X(BASS_MusicGetLength) X(BASS_MusicPreBuf) X(BASS_MusicPlay) X(BASS_MusicPlayEx)                   \
    X(BASS_MusicSetAmplify) X(BASS_MusicSetPanSep) X(BASS_MusicSetPositionScaler)                      \
    X(BASS_MusicSetVolume) X(BASS_MusicGetVolume) X(BASS_SampleLoad) X(BASS_SampleCreate)              \
    X(BASS_SampleCreateDone) X(BASS_SampleFree) X(BASS_SampleGetInfo) X(BASS_SampleSetInfo)            \
    X(BASS_SamplePlay) X(BASS_SamplePlayEx) X(BASS_SamplePlay3D) X(BASS_SamplePlay3DEx)                \
    X(BASS_SampleStop) X(BASS_StreamCreate) X(BASS_StreamCreateFile) X(BASS_StreamCreateURL)           \
    X(BASS_StreamCreateFileUser) X(BASS_StreamFree) X(BASS_StreamGetLength) X(BASS_StreamGetTags)      \
    X(BASS_StreamPreBuf) X(BASS_StreamPlay) X(BASS_StreamGetFilePosition)                              \
    X(BASS_RecordGetDeviceDescription) X(BASS_RecordInit) X(BASS_RecordSetDevice)                     \
    X(BASS_RecordGetDevice) X(BASS_RecordFree) X(BASS_RecordGetInfo) X(BASS_RecordGetInputName)        \
    X(BASS_RecordSetInput) X(BASS_RecordGetInput) X(BASS_RecordStart) X(BASS_ChannelBytes2Seconds)     \
    X(BASS_ChannelSeconds2Bytes) X(BASS_ChannelGetDevice) X(BASS_ChannelIsActive)                      \
    X(BASS_ChannelGetInfo) X(BASS_ChannelStop) X(BASS_ChannelPause) X(BASS_ChannelResume)              \
    X(BASS_ChannelSetAttributes) X(BASS_ChannelGetAttributes) X(BASS_ChannelSlideAttributes)           \
    X(BASS_ChannelIsSliding) X(BASS_ChannelSet3DAttributes) X(BASS_ChannelGet3DAttributes)             \
    X(BASS_ChannelSet3DPosition) X(BASS_ChannelGet3DPosition) X(BASS_ChannelSetPosition)               \
    X(BASS_ChannelGetPosition) X(BASS_ChannelGetLevel) X(BASS_ChannelGetData) X(BASS_ChannelSetSync)   \
    X(BASS_ChannelRemoveSync) X(BASS_ChannelSetDSP) X(BASS_ChannelRemoveDSP) X(BASS_ChannelSetEAXMix)  \
    X(BASS_ChannelGetEAXMix) X(BASS_ChannelSetLink) X(BASS_ChannelRemoveLink) X(BASS_ChannelSetFX)     \
    X(BASS_ChannelRemoveFX) X(BASS_FXSetParameters) X(BASS_FXGetParameters)

#define ROVA_BASSCD_NAMES(X)                                                                        \
    X(BASS_CD_GetDriveDescription) X(BASS_CD_GetDriveLetter) X(BASS_CD_GetInfo) X(BASS_CD_Door)    \
    X(BASS_CD_DoorIsOpen) X(BASS_CD_DoorIsLocked) X(BASS_CD_IsReady) X(BASS_CD_GetTracks)          \
    X(BASS_CD_GetTrackLength) X(BASS_CD_GetID) X(BASS_CD_StreamCreate) X(BASS_CD_StreamCreateFile) \
    X(BASS_CD_StreamGetTrack) X(BASS_CD_Analog_Play) X(BASS_CD_Analog_PlayFile)                    \
    X(BASS_CD_Analog_Stop) X(BASS_CD_Analog_IsActive) X(BASS_CD_Analog_GetPosition)

#define ROVA_BASSWMA_NAMES(X)                                                                 \
    X(BASS_WMA_StreamCreateFile) X(BASS_WMA_GetIWMReader) X(BASS_WMA_EncodeGetRates)         \
    X(BASS_WMA_EncodeOpenFile) X(BASS_WMA_EncodeOpenNetwork) X(BASS_WMA_EncodeOpenPublish)   \
    X(BASS_WMA_EncodeGetPort) X(BASS_WMA_EncodeSetNotify) X(BASS_WMA_EncodeGetClients)       \
    X(BASS_WMA_EncodeSetTag) X(BASS_WMA_EncodeWrite) X(BASS_WMA_EncodeClose)

// --- Between libbass.so and its add-ons (not bound by the program) ---

// Sets the code BASS_ErrorGetCode reports; returns 0 so failures read `return RovaBass_Fail(...)`.
DWORD RovaBass_Fail(int code);
void RovaBass_Succeed(void);

// A stream whose PCM comes from `read` (16-bit interleaved): `read` fills up to `length` bytes
// and returns the count, 0 at the end. `release` runs once when the stream is freed.
typedef DWORD (*ROVASTREAMREAD)(void* buffer, DWORD length, void* user);
typedef void (*ROVASTREAMRELEASE)(void* user);
HSTREAM RovaBass_CreateStream(DWORD freq, DWORD channels, ROVASTREAMREAD read, ROVASTREAMRELEASE release,
                              void* user);

// --- From the loading program to libbass.so (looked up, not bound: optional) ---

// The program's capture devices, which BASS_RecordInit numbers: device N's PCM name ("default",
// "plughw:CARD=PCH,DEV=0") is handed to `take` with the caller's `user`; false when there is no
// device N. One call asks the program once.
typedef void (*ROVATAKEPCM)(const char* pcm, void* user);
typedef BOOL (*ROVACAPTUREPCM)(int device, ROVATAKEPCM take, void* user);
// Until a program names its list, BASS_RecordInit knows no device.
typedef void (*RovaBass_SetCaptureDevices_t)(ROVACAPTUREPCM pcmOf);
void RovaBass_SetCaptureDevices(ROVACAPTUREPCM pcmOf);

#ifdef __cplusplus
}
#endif
