/*
 * Builds the factory bank by passing one list through the category functions in a fixed sequence.
 */
#include "FactoryPresets.h"

#include "data/CategoryPresets.h"

namespace talmo
{

std::vector<PresetData> buildFactoryPresets()
{
    using namespace presetlib;
    std::vector<PresetData> list;
    // Matches the total the thirteen calls append, so the vector grows without reallocating.
    list.reserve(100);
    // Call order fixes program positions: counting from 0, this fills 0 to 5 and addSchranz()
    // starts at 6.
    addHardTechno(list);
    addSchranz(list);
    addIndustrial(list);
    addRumble(list);
    addPeakTime(list);
    addAcid(list);
    addBerlin(list);
    addMinimal(list);
    addDetroit(list);
    addHardgroove(list);
    addGabber(list);
    addMelodic(list);
    addLofi(list);
    return list;
}

} // namespace talmo
