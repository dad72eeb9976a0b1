/*
 * Prepares a display set for writing by adding a missing end segment, then accepts or refuses it
 * by its composition state.
 */
#include "DisplaySet.h"

namespace tandeo {

bool CheckDisplaySet(CDsData& set)
{
    if (!set.End)
        set.End.emplace();
    switch (set.CompositionState) {
    case ECompositionState::NormalCase: return true;
    case ECompositionState::AcquisitionPoint:
    case ECompositionState::EpochStart:
    case ECompositionState::EpochContinue: return set.Wds.has_value() && !set.Palettes.empty();
    default: return false;
    }
}

}  // namespace tandeo
