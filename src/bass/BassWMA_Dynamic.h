#pragma once
// Run-time binding of libbasswma.so for instances 0 to 2 and its exception. Main thread only;
// libbass.so of the same instance must be loaded first (its version is checked).
#include <string>

#include "BassApi.h"
#include "platform/Exception.h"

namespace rova::bass {

class EBassWma : public Exception {
public:
    using Exception::Exception;
};

inline constexpr const char* kBassWmaFileName = "libbasswma.so";

enum class BassWmaFunction {
#define ROVA_ENUM_ENTRY(name) name,
    ROVA_BASSWMA_NAMES(ROVA_ENUM_ENTRY)
#undef ROVA_ENUM_ENTRY
};

void LoadBassWma(int instance);
void UnloadBassWma(int instance);
void UnbindBassWma(int instance);
std::string BassWmaLibraryPath(int instance, bool makeCopy);

int32_t BassWmaLoadCount(int instance);
void* BassWmaEntry(BassWmaFunction function, int instance);

}  // namespace rova::bass
