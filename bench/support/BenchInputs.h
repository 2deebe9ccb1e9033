#pragma once
// Inputs and labels the benchmarks share: a synthetic photo-like frame, a
// synthetic lookup image, and the processor's model name so that figures
// from different machines can be compared.
#include <QImage>
#include <string>

namespace glint::bench {

// Gradients, hard-edged blocks, a skin-toned ellipse and fine noise.
QImage syntheticFrame(int width, int height);
// A 512 x 512 lookup image (8 x 8 tiles of 64) with a warm, faded film grade.
QImage syntheticLookup();
// The "model name" line of /proc/cpuinfo ("unknown" where there is none).
std::string cpuModel();
// The load averages over 1, 5 and 15 minutes ("unknown" where unreadable).
std::string loadAverage();
// Minor page faults of this process so far (a fresh page touched).
long minorPageFaults();

}  // namespace glint::bench
