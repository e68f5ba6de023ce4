#pragma once
// A library's file version, kept in its ELF section ".rova_version" in the layout of a Windows
// version resource's fixed file information, so a loader can read it from the file on disk.
#include <stdint.h>

#define ROVA_VERSION_SECTION ".rova_version"
#define ROVA_VERSION_SIGNATURE 0xFEEF04BDu

struct RovaFixedFileInfo {
    uint32_t signature;  // ROVA_VERSION_SIGNATURE
    uint32_t structVersion;
    uint32_t fileVersionMS;  // major << 16 | minor
    uint32_t fileVersionLS;  // release << 16 | build
    uint32_t productVersionMS;
    uint32_t productVersionLS;
};

// Place once in a library: ROVA_FILE_VERSION(2, 0, 0, 0)
#define ROVA_FILE_VERSION(major, minor, release, build)                                               \
    __attribute__((section(ROVA_VERSION_SECTION), used)) static const struct RovaFixedFileInfo         \
        rovaFileVersion = {ROVA_VERSION_SIGNATURE, 0x10000u, ((major) << 16) | (minor),               \
                           ((release) << 16) | (build), ((major) << 16) | (minor), ((release) << 16) | (build)}
