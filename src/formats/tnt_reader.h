// Reading a TNT file: the commands before xread passed over, the xread matrix (one block, or
// blocks marked with "&"), and the ccode commands that declare characters additive.
#pragma once

#include "formats/parsed_matrix.h"
#include "matrix/data_file.h"

namespace qelta {

// Reads the whole file from its start into `matrix`; throws a ReadError that says why a file
// is refused.
void readTnt(DataFile& file, const ReadOptions& options, ParsedMatrix& matrix);

}  // namespace qelta
