// `rova devices`: the wave-in capture devices and those of the capture wrapper library.
#include <iostream>
#include <memory>

#include "audio/ACS_DXAudio.h"
#include "cli/Command.h"
#include "platform/WaveIn.h"

namespace rova::cli {

namespace {

void ListWaveDevices() {
    const std::vector<std::string> names = WaveInDeviceNames();
    for (size_t device = 0; device < names.size(); ++device)
        std::cout << "wave\t" << device << '\t' << names[device] << '\n';
}

void ListWrapperDevices() {
    std::unique_ptr<TDXAudioIn> source;
    try {
        source = std::make_unique<TDXAudioIn>();
    } catch (const EACSException& e) {
        std::cerr << "rova: " << e.what() << '\n';  // the other kinds are still listed
        return;
    }
    for (int device = 0; device < source->DeviceCount(); ++device)
        std::cout << "ds\t" << device << '\t' << source->DeviceName(device) << '\n';
}

const DeviceListerRegistration waveLister(10, ListWaveDevices);
const DeviceListerRegistration wrapperLister(20, ListWrapperDevices);

}  // namespace

}  // namespace rova::cli
