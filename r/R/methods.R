#' Print and summarise an analysis
#'
#' `print()` tells the size of the matrix and which taxa can be safely
#' deleted; `summary()` gives the counts of the analysis.
#'
#' @param x,object A `qelta3_result`.
#' @param ... Not used.
#'
#' @return `print()` returns `x` invisibly; `summary()` an object of class
#'   `summary.qelta3_result`, a list of counts, which prints itself.
#'
#' @examples
#' data_file <- system.file("extdata", "sample.txt", package = "qelta3")
#' result <- str_analysis(data_file, seed = 1, replicates = 99)
#' print(result)
#' summary(result)
#' @name qelta3_result
NULL

#' @rdname qelta3_result
#' @export
print.qelta3_result <- function(x, ...) {
  s <- summary(x)
  cat(sprintf("qelta3 analysis of %s: %d taxa, %d characters\n", x$data_file, s$taxa,
    s$characters))
  if (is.null(x$deletions)) {
    cat("The tables of equivalents were too large to keep\n")
    return(invisible(x))
  }
  cat(sprintf("Safe taxonomic reduction: %d of %d taxa can be deleted\n", s$deletions, s$taxa))
  d <- x$deletions
  if (nrow(d) > 0L) {
    shown <- utils::head(seq_len(nrow(d)), 10L)
    cat(sprintf("  %s (class %s, retained %s)\n", d$name[shown], d$class[shown],
      d$retained_name[shown]), sep = "")
    if (nrow(d) > length(shown)) cat(sprintf("  ... and %d more\n", nrow(d) - length(shown)))
  }
  invisible(x)
}

#' @rdname qelta3_result
#' @export
summary.qelta3_result <- function(object, ...) {
  census <- object$census
  test <- object$randomisation
  structure(class = "summary.qelta3_result", list(
    taxa = nrow_or_na(object$taxa),
    characters = object$characters,
    missing = if (is.null(census)) NA else census$original$total_missing,
    uninformative = if (is.null(census)) NA else census$recoded$total_missing,
    equivalents = nrow_or_na(object$equivalence),
    deletions = nrow_or_na(object$deletions),
    retained = length(object$retained),
    recoded = nrow_or_na(object$recoding),
    replicates = if (is.null(test)) NA else attr(test, "replicates"),
    p = if (is.null(test)) NULL else stats::setNames(test$p, test$index)
  ))
}

nrow_or_na <- function(table) if (is.null(table)) NA_integer_ else nrow(table)

#' @export
print.summary.qelta3_result <- function(x, ...) {
  cells <- x$taxa * x$characters
  cat(sprintf("Taxa: %d   Characters: %d\n", x$taxa, x$characters))
  cat(sprintf("Missing entries: %s of %s cells; after the recoding, uninformative: %s\n",
    format(x$missing), format(cells), format(x$uninformative)))
  cat(sprintf("Pairs of equivalents listed: %s   Recoding changes: %s\n",
    format(x$equivalents), format(x$recoded)))
  cat(sprintf("Taxa that can be deleted: %s   retained: %s\n", format(x$deletions),
    format(x$retained)))
  if (is.null(x$p)) {
    cat("Randomisation test: not run\n")
  } else {
    cat(sprintf("Randomisation test, %s replicates: p = %s (matrix), %s (taxon), %s (character)\n",
      format(x$replicates), format(x$p[["matrix"]]), format(x$p[["taxon"]]),
      format(x$p[["character"]])))
  }
  invisible(x)
}
