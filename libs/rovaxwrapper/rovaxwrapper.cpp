// The DSW_ functions over PulseCapture. A context holds a pointer to its Capture; a device
// record's id holds a hash of the source name, so a record stays valid while the server renumbers.
#include "rovaxwrapper/rovaxwrapper.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "rovaxwrapper/PulseCapture.h"

static_assert(sizeof(DSW_DeviceRecord) == 144);
static_assert(sizeof(DSW_DeviceList) == 4 + 16 * 144);

namespace {

using rovaxwrapper::PulseCapture;

struct Capture {
    std::unique_ptr<PulseCapture> pulse;  // connected by DSW_InitInputDevice
    std::string source;                   // empty: the server's default
};

constexpr unsigned char kMagic[4] = {'R', 'P', 'A', 'S'};
constexpr unsigned char kDefaultDevice = 0;
constexpr unsigned char kNamedDevice = 1;
constexpr const char* kDefaultDeviceName = "Primärer Soundaufnahmetreiber";

// The context is the caller's byte record, not necessarily aligned for a pointer.
Capture* CaptureOf(const DSW_Context* context) {
    static_assert(sizeof(Capture*) <= sizeof(DSW_Context::opaque));
    Capture* capture = nullptr;
    std::memcpy(&capture, context->opaque, sizeof capture);
    return capture;
}

void SetCaptureOf(DSW_Context* context, Capture* capture) {
    std::memcpy(context->opaque, &capture, sizeof capture);
}

// The capture of a context whose buffer exists, or null.
PulseCapture* StreamOf(DSW_Context* context) {
    Capture* capture = context ? CaptureOf(context) : nullptr;
    return capture && capture->pulse && capture->pulse->Ring() ? capture->pulse.get() : nullptr;
}

uint64_t NameHash(const std::string& name) {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

void FillRecord(DSW_DeviceRecord& record, unsigned char kind, const std::string& sourceName,
                const std::string& displayName) {
    std::memset(&record, 0, sizeof record);
    std::memcpy(record.id, kMagic, sizeof kMagic);
    record.id[4] = kind;
    const uint64_t hash = NameHash(sourceName);
    std::memcpy(record.id + 8, &hash, sizeof hash);
    // Cut at a character boundary: a name is UTF-8.
    size_t length = std::min(displayName.size(), sizeof record.name - 1);
    while (length > 0 && length < displayName.size() && (displayName[length] & 0xC0) == 0x80) --length;
    std::memcpy(record.name, displayName.data(), length);
}

}  // namespace

extern "C" {

int32_t DSW_Init(DSW_Context* context) {
    if (!context) return DSW_ERR_NOT_OPEN;
    DSW_Term(context);
    std::memset(context, 0, sizeof *context);
    Capture* capture = new (std::nothrow) Capture;
    SetCaptureOf(context, capture);
    return capture ? 0 : DSW_ERR_NOT_OPEN;
}

int32_t DSW_Term(DSW_Context* context) {
    if (!context) return DSW_ERR_NOT_OPEN;
    delete CaptureOf(context);
    SetCaptureOf(context, nullptr);
    return 0;
}

int32_t DSW_Enumerate(DSW_DeviceList* list) {
    if (!list) return DSW_ERR_NO_DEVICE;
    std::memset(list, 0, sizeof *list);
    PulseCapture pulse;
    if (!pulse.Connect()) return DSW_ERR_NO_SERVER;
    FillRecord(list->devices[list->count++], kDefaultDevice, "", kDefaultDeviceName);
    for (const auto& source : pulse.Sources()) {
        if (list->count == DSW_MAX_DEVICES) break;
        FillRecord(list->devices[list->count++], kNamedDevice, source.name, source.description);
    }
    return 0;
}

int32_t DSW_InitInputDevice(DSW_Context* context, const DSW_DeviceRecord* device) {
    Capture* capture = context ? CaptureOf(context) : nullptr;
    if (!capture) return DSW_ERR_NOT_OPEN;
    if (!device || std::memcmp(device->id, kMagic, sizeof kMagic) != 0) return DSW_ERR_NO_DEVICE;
    capture->pulse = std::make_unique<PulseCapture>();
    capture->source.clear();
    if (!capture->pulse->Connect()) return DSW_ERR_NO_SERVER;
    if (device->id[4] == kDefaultDevice) return 0;
    uint64_t wanted = 0;
    std::memcpy(&wanted, device->id + 8, sizeof wanted);
    for (const auto& source : capture->pulse->Sources()) {
        if (NameHash(source.name) == wanted) {
            capture->source = source.name;
            return 0;
        }
    }
    return DSW_ERR_NO_DEVICE;
}

int32_t DSW_InitInputBuffer(DSW_Context* context, int32_t bitsPerSample, int32_t sampleRate, int32_t channels,
                            int32_t bufferSize) {
    Capture* capture = context ? CaptureOf(context) : nullptr;
    if (!capture || !capture->pulse) return DSW_ERR_NOT_OPEN;
    if (bufferSize <= 0) return DSW_ERR_BAD_FORMAT;
    return capture->pulse->OpenStream(capture->source, bitsPerSample, sampleRate, channels,
                                      static_cast<size_t>(bufferSize))
               ? 0
               : DSW_ERR_BAD_FORMAT;
}

int32_t DSW_StartInput(DSW_Context* context) {
    PulseCapture* pulse = StreamOf(context);
    if (!pulse) return DSW_ERR_NOT_OPEN;
    pulse->Start();
    return 0;
}

int32_t DSW_StopInput(DSW_Context* context) {
    PulseCapture* pulse = StreamOf(context);
    if (!pulse) return DSW_ERR_NOT_OPEN;
    pulse->Stop();
    return 0;
}

int32_t DSW_QueryInputFilled(DSW_Context* context, int32_t* bytes) {
    PulseCapture* pulse = StreamOf(context);
    if (!bytes) return DSW_ERR_NOT_OPEN;
    *bytes = pulse ? static_cast<int32_t>(pulse->Ring()->Filled()) : 0;
    if (!pulse) return DSW_ERR_NOT_OPEN;
    return 0;
}

int32_t DSW_WaitInputFilled(DSW_Context* context, int32_t atLeast, int32_t timeoutMs, int32_t* bytes) {
    PulseCapture* pulse = StreamOf(context);
    if (!bytes) return DSW_ERR_NOT_OPEN;
    *bytes = 0;
    if (!pulse) return DSW_ERR_NOT_OPEN;
    *bytes = static_cast<int32_t>(pulse->Ring()->WaitFilled(static_cast<size_t>(std::max(atLeast, 0)),
                                                            std::chrono::milliseconds(std::max(timeoutMs, 0))));
    return 0;
}

int32_t DSW_ReadBlock(DSW_Context* context, void* destination, int32_t count) {
    PulseCapture* pulse = StreamOf(context);
    if (!pulse || !destination || count < 0) return DSW_ERR_NOT_OPEN;
    const size_t read = pulse->Ring()->Read(destination, static_cast<size_t>(count));
    return read == static_cast<size_t>(count) ? 0 : DSW_ERR_NO_DEVICE;
}

int32_t DSW_QueryInputDropped(DSW_Context* context, int64_t* bytes) {
    PulseCapture* pulse = StreamOf(context);
    if (!bytes) return DSW_ERR_NOT_OPEN;
    *bytes = pulse ? static_cast<int64_t>(pulse->Ring()->Dropped()) : 0;
    return pulse ? 0 : DSW_ERR_NOT_OPEN;
}

int32_t DSW_InitOutputDevice(DSW_Context*, const DSW_DeviceRecord*) {
    return DSW_ERR_NOT_SUPPORTED;
}
int32_t DSW_InitOutputBuffer(DSW_Context*, int32_t, int32_t, int32_t, int32_t) {
    return DSW_ERR_NOT_SUPPORTED;
}
int32_t DSW_StartOutput(DSW_Context*) {
    return DSW_ERR_NOT_SUPPORTED;
}
int32_t DSW_StopOutput(DSW_Context*) {
    return DSW_ERR_NOT_SUPPORTED;
}
int32_t DSW_RestartOutput(DSW_Context*) {
    return DSW_ERR_NOT_SUPPORTED;
}
int32_t DSW_GetOutputStatus(DSW_Context*) {
    return DSW_ERR_NOT_SUPPORTED;
}
int32_t DSW_WriteBlock(DSW_Context*, const void*, int32_t) {
    return DSW_ERR_NOT_SUPPORTED;
}
int32_t DSW_ZeroEmptySpace(DSW_Context*) {
    return DSW_ERR_NOT_SUPPORTED;
}

int32_t DSW_QueryOutputSpace(DSW_Context*, int32_t* bytes) {
    if (bytes) *bytes = 0;
    return DSW_ERR_NOT_SUPPORTED;
}

}  // extern "C"
