// The compression methods from before Deflate, which the oldest cartridge archives use. Each fills
// `output` with a whole member, and returns false when the data is malformed or ends too soon.
#pragma once

#include "cartridge/zip/zip_input.h"
#include "cartridge/zip/zip_output.h"

bool zip_unshrink(ZipInput& input, ZipOutput output);

// `factor` is 1 to 4.
bool zip_unreduce(ZipInput& input, ZipOutput output, unsigned factor);

bool zip_explode(ZipInput& input, ZipOutput output, bool large_dictionary, bool literal_tree);
