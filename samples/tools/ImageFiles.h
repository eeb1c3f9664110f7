// The demo's picture files, written from a CANVAS: JPEG through libjpeg, PNG with alpha through
// libpng, and the uncompressed 24-bit BMP that the start dialog's preview is read as. Each
// throws std::runtime_error naming the file when it cannot be written.
#pragma once

#include <string>

#include "Canvas.h"

namespace SAMPLES {

// Opaque pictures: transparent pixels come out black.
void WriteJpeg(const CANVAS& canvas, const std::string& path, int quality = 92);
void WriteBmp24(const CANVAS& canvas, const std::string& path);
// RGBA, 8 bits a channel.
void WritePng(const CANVAS& canvas, const std::string& path);

} // namespace SAMPLES
