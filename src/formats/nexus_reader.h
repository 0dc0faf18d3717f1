// Reading a NEXUS file: the TAXA, CHARACTERS or DATA block for the matrix, the ASSUMPTIONS,
// SETS or PAUP blocks for the ordering of characters; every other block passed over.
#pragma once

#include "formats/parsed_matrix.h"
#include "matrix/data_file.h"

namespace qelta {

// Reads the whole file from its start into `matrix`; throws a ReadError that says why a file
// is refused.
void readNexus(DataFile& file, const ReadOptions& options, ParsedMatrix& matrix);

}  // namespace qelta
