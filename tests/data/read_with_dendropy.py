#!/usr/bin/python3
"""Reads a NEXUS file with DendroPy and prints its taxa and cells as JSON, for the tests.

Each taxon is [label, cells]: a state or the missing or gap symbol as itself, a polymorphism
as "(..)" and an uncertainty as "{..}" with the symbols of its states in any order.
"""
import json
import sys

import dendropy

POLYMORPHIC = 2


def cell_text(state):
    if state.state_denomination == 0 or state.symbol is not None:
        return state.symbol
    symbols = "".join(s.symbol for s in state.fundamental_states)
    if state.state_denomination == POLYMORPHIC:
        return "(" + symbols + ")"
    return "{" + symbols + "}"


def main(path):
    matrix = dendropy.StandardCharacterMatrix.get(path=path, schema="nexus")
    taxa = []
    for taxon in matrix.taxon_namespace:
        taxa.append([taxon.label, [cell_text(state) for state in matrix[taxon].values()]])
    json.dump(taxa, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
