#include "FuzzSupport.h"

#include <cstdint>

// Host state blobs: whatever arrives, the processor keeps a valid program and parameter set.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& p = talmo::fuzz::processor();
    p.setStateInformation(data, static_cast<int>(size));
    talmo::fuzz::checkInvariants(p);
    return 0;
}
