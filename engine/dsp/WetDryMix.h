#pragma once

/** The output of a block: each wet sample faded by fo and soft-clipped, mixed with the dry one and
    scaled by the output gain, ((1 - mix) dry + mix softClip (wet fo)) gain, in place of the dry
    samples and bit for bit as sample by sample; raises peak to the largest |output|. */
void mixWetDry (float* io, const float* dry, const float* wet, const float* fo, const float* mix,
                const float* gain, int n, float& peak) noexcept;
