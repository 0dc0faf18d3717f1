// The taxa a run is asked to keep from deletion, named by the user by name or number: the same
// reading for the command line's --keep and for a program that embeds the engine.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qelta {

struct AnalysisContext;

// Puts the taxa `words` stand for into context.run.keptTaxa, ascending and each once. A word is
// a number of the matrix's taxa, else the name of every taxon so named as the user sees it; a
// number wins over a name, so that "1" always means the first taxon. The first word that stands
// for no taxon, when there is one.
std::optional<std::string> takeKeptTaxa(AnalysisContext& context,
                                        const std::vector<std::string>& words);

}  // namespace qelta
