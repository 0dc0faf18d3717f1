#' The matrix without the taxa that can be safely deleted
#'
#' Runs [str_analysis()] and returns the data without the taxa that safe
#' taxonomic reduction deletes, in the form they were given: a character
#' matrix, a data frame or a `phyDat` object with those rows left out, or, for
#' a data file, the path of the reduced data file, written in the data file's
#' format and notation as the command line's `--reduced` writes it.
#'
#' @param x The data, as for [str_analysis()].
#' @param ... Further arguments of [str_analysis()]; the randomisation test,
#'   of no use to the reduction, is not run unless `randomise = TRUE` is given.
#' @param file For a data file: where the reduced data file is written. `NULL`
#'   writes it to R's temporary folder.
#'
#' @return The reduced matrix, data frame or `phyDat` object, or the path of
#'   the reduced data file.
#'
#' @examples
#' cells <- matrix(c("0", "1", "1", "0",
#'                   "0", "1", "1", "?",
#'                   "1", "0", "0/1", "1",
#'                   "1", "0", "1", "1"),
#'                 nrow = 4, byrow = TRUE,
#'                 dimnames = list(c("Alpha", "Beta", "Gamma", "Delta"), NULL))
#' str_reduce(cells)
#'
#' data_file <- system.file("extdata", "sample.nex", package = "qelta3")
#' reduced <- str_reduce(data_file, file = tempfile(fileext = ".nex"))
#' cat(readLines(reduced), sep = "\n")
#' @export
str_reduce <- function(x, ..., file = NULL) {
  name <- if (is.character(x) && is.null(dim(x))) x else shown_name(substitute(x))
  arguments <- list(...)
  if (is.null(arguments$randomise)) arguments$randomise <- FALSE
  if (!is.null(arguments$treatment)) {
    arguments$treatment <- match.arg(arguments$treatment, c("mixed", "ordered", "unordered"))
  }
  for (option in c("gaps", "polymorphisms")) {
    if (!is.null(arguments[[option]])) {
      arguments[[option]] <- match.arg(arguments[[option]], c("symbol", "missing"))
    }
  }
  path_given <- is.character(x) && is.null(dim(x))
  started <- started_by(sys.call(), "str_reduce")
  run <- do.call(analyse, c(list(x, name, started_by = started, reduced = path_given), arguments))
  keep <- unname(run$result$retained)
  if (is.null(keep)) stop_qelta3("the tables of equivalents are too large to keep")
  if (path_given) {
    if (is.null(file)) {
      file <- file.path(tempdir(), paste0("reduced-", basename(x)))
    }
    writeBin(charToRaw(run$reduced), file)
    return(file)
  }
  if (inherits(x, "phyDat")) {
    return(x[keep])
  }
  x[keep, , drop = FALSE]
}
