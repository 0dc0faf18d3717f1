# The data of an analysis as the engine takes them: the path of a data file, or a table of cells
# (taxon names, the cells taxon by taxon, and the states in order when they are not digits).

data_input <- function(x) {
  if (is.character(x) && is.null(dim(x))) {
    if (length(x) != 1L || is.na(x)) {
      stop_qelta3("x: one path to a data file expected")
    }
    return(list(path = path.expand(x)))
  }
  if (inherits(x, "phyDat")) {
    return(phydat_cells(x))
  }
  if (is.data.frame(x)) {
    if (nrow(x) > 0L && .row_names_info(x) < 0L) {
      stop_qelta3("x has no row names: they name the taxa")
    }
    columns <- lapply(x, function(column) as.character(column))
    cells <- matrix(unlist(columns, use.names = FALSE), nrow = nrow(x), ncol = ncol(x))
    return(matrix_cells(cells, row.names(x)))
  }
  if (is.matrix(x) && is.atomic(x)) {
    if (nrow(x) > 0L && is.null(rownames(x))) {
      stop_qelta3("x has no row names: they name the taxa")
    }
    cells <- matrix(as.character(x), nrow = nrow(x), ncol = ncol(x))
    return(matrix_cells(cells, if (is.null(rownames(x))) character() else rownames(x)))
  }
  stop_qelta3(paste(
    "x: a path to a data file, a character matrix, a data frame or a phyDat object",
    "expected"
  ))
}

matrix_cells <- function(cells, taxa, alphabet = "") {
  cells[is.na(cells)] <- "?"
  list(
    taxa = as.character(taxa), characters = ncol(cells),
    cells = as.vector(t(cells)), alphabet = alphabet
  )
}

# A phyDat's cells: each code as its one state, "?" or "-", or an uncertainty among states
# ("{01}"); a code that allows every state is missing. Digits keep the engine's own alphabet,
# so that a state has the place it has in a data file.
phydat_cells <- function(x) {
  levels <- attr(x, "levels")
  contrast <- attr(x, "contrast")
  all_levels <- attr(x, "allLevels")
  states <- setdiff(levels, c("?", "-"))
  if (any(nchar(states) != 1L)) {
    stop_qelta3(sprintf(
      "the states of the phyDat must be one symbol each, not %s",
      paste0("\"", states[nchar(states) != 1L], "\"", collapse = ", ")
    ))
  }
  is_state <- levels %in% states
  code_text <- vapply(seq_len(nrow(contrast)), function(code) {
    name <- if (is.null(all_levels)) NA_character_ else all_levels[code]
    if (identical(name, "?") || identical(name, "-")) {
      return(name)
    }
    held <- contrast[code, ] > 0
    held_states <- levels[held & is_state]
    if (length(held_states) == 0L) {
      if (any(levels[held] == "-")) "-" else "?"
    } else if (length(held_states) == 1L) {
      held_states
    } else if (length(held_states) == length(states)) {
      "?"
    } else {
      paste0("{", paste(held_states, collapse = ""), "}")
    }
  }, "")
  codes <- matrix(unlist(x, use.names = FALSE), nrow = length(x), byrow = TRUE)
  codes <- codes[, attr(x, "index"), drop = FALSE]
  cells <- matrix(code_text[codes], nrow = nrow(codes))
  digits_only <- all(states %in% as.character(0:9))
  matrix_cells(cells, names(x), if (digits_only) "" else paste(states, collapse = ""))
}
