/*
 * Fills a view volume's derived terms from its near-plane size and distances.
 */
#include "Core/Geometry/ViewVolume.h"

void ComputeViewVolumeTerms(GEOMETRY::VIEW_VOLUME& volume)
{
    volume.Ratio = volume.FarDistance / volume.NearDistance;
    volume.K1 = -2.0f * volume.NearHalfWidth * volume.FarDistance;
    volume.K2 = -2.0f * volume.NearHalfHeight * volume.FarDistance;
}
