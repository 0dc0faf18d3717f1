#' Safe taxonomic reduction and the analysis of missing entries
#'
#' Runs the whole analysis of the qelta3 program on a matrix: the census of
#' missing entries, the table of taxonomic equivalents, the recoding of
#' uninformative data and the table of the recoded matrix, the randomisation
#' test of the concentration of missing entries, and safe taxonomic reduction.
#' The options mean what the command line's do.
#'
#' A cell is a state (`"0"` to `"9"`, or `"A"` to `"V"` when letters are
#' used), `"?"` (missing; `NA` counts as `"?"`), `"-"` (a gap), or a set of
#' states: `"0/1"` or `"(01)"` polymorphic, `"{01}"` uncertain. A `phyDat`
#' object's ambiguity codes are read as uncertainties, and a code that allows
#' every state as missing.
#'
#' @param x The data: the path of a data file (legacy, NEXUS or TNT), a
#'   character matrix or a data frame with the taxa as row names and the
#'   cells as strings, or a `phyDat` object (package phangorn).
#' @param treatment How multistate characters are treated: `"mixed"` (as the
#'   data declare them), `"ordered"` or `"unordered"`. When not given, mixed
#'   if the data declare which characters are ordered, else unordered, as on
#'   the command line.
#' @param randomise Whether to run the randomisation test (when the matrix
#'   holds a missing entry).
#' @param replicates The random matrices of the test, 1 to 1000000.
#' @param seed The seed of the test, a whole number from 0 to 2^53. `NULL`
#'   draws one from R's random number generator, so that [set.seed()] makes a
#'   run repeatable; the seed used is kept in the result.
#' @param gaps Gaps as the symbol `"-"`, neither state nor missing
#'   (`"symbol"`), or as missing entries (`"missing"`).
#' @param polymorphisms Polymorphic and uncertain cells as they are
#'   (`"symbol"`) or as missing entries (`"missing"`).
#' @param threads The threads of the randomisation test; `NULL` for every core
#'   R may use. The results are the same with any number.
#' @param keep Taxa that safe taxonomic reduction must not delete, by name or
#'   number (a number wins over a name), as the command line's `--keep`.
#'
#' @return An object of class `qelta3_result`, a list with
#'   \describe{
#'   \item{`taxa`}{data frame: `taxon` (number), `name`, `missing` (count of
#'     `"?"`) and `missing_percent`, of the matrix as read;}
#'   \item{`equivalence`}{data frame, one row per listed pair of the report's
#'     tables: `table` (`"original"` or `"recoded"`), `index`, `equivalent`,
#'     `class` (`"A"` to `"E"`), `same_node` (the report's `*`) and
#'     `no_informative_data` (its `!`);}
#'   \item{`deletions`}{data frame, as the command line's `--deletions`: the
#'     `taxon` that can be deleted and its `name`, the `class` of its pair,
#'     the `retained` taxon standing for it and its `retained_name`,
#'     `same_node`, and `all_retained`, a list column of every retained taxon
#'     that stands for it;}
#'   \item{`retained`}{the numbers of the taxa kept, named;}
#'   \item{`census`}{the census of missing entries, `original` and `recoded`;}
#'   \item{`recoding`}{data frame of the recoding changes: a `character` made
#'     wholly uninformative (`taxon` `NA`), or one cell recoded `to` a symbol;}
#'   \item{`randomisation`}{data frame of the three concentration indices
#'     (`index`, `observed`, `p`, `expected`), `NULL` when the test did not
#'     run;}
#'   \item{`seed`}{the seed of the test, `NULL` when it did not run;}
#'   \item{`report`}{the report, one element a line;}
#'   \item{`format`, `title`, `characters`, `treatment`, `character_types`}{
#'     what the engine read.}
#'   }
#'   The tables are those of the command line's `--json`. Messages about the
#'   data that the analysis goes on with are given as warnings; data that
#'   cannot be analysed give an error of class `qelta3_error` with the
#'   engine's message.
#'
#' @examples
#' data_file <- system.file("extdata", "sample.txt", package = "qelta3")
#' result <- str_analysis(data_file, seed = 1)
#' result
#' result$deletions[, c("name", "class", "retained_name")]
#'
#' cells <- matrix(c("0", "1", "1", "0",
#'                   "0", "1", "1", "?",
#'                   "1", "0", "0/1", "1",
#'                   "1", "0", "1", "1"),
#'                 nrow = 4, byrow = TRUE,
#'                 dimnames = list(c("Alpha", "Beta", "Gamma", "Delta"), NULL))
#' summary(str_analysis(cells, randomise = FALSE))
#' @export
str_analysis <- function(x, treatment = c("mixed", "ordered", "unordered"), randomise = TRUE,
                         replicates = 999, seed = NULL, gaps = c("symbol", "missing"),
                         polymorphisms = c("symbol", "missing"), threads = NULL,
                         keep = NULL) {
  name <- if (is.character(x) && is.null(dim(x))) x else shown_name(substitute(x))
  treatment <- if (missing(treatment)) NA_character_ else match.arg(treatment)
  analyse(x, name, started_by = started_by(sys.call(), "str_analysis"),
    treatment = treatment, randomise = randomise, replicates = replicates, seed = seed,
    gaps = match.arg(gaps), polymorphisms = match.arg(polymorphisms), threads = threads,
    keep = keep
  )$result
}

# The name an R object is given in the report: the expression it was passed as, or what it is
# when it was passed as a value (through do.call(), say).
shown_name <- function(expression) {
  if (!is.language(expression)) {
    return(if (inherits(expression, "phyDat")) "phyDat" else if (is.data.frame(expression))
      "data frame" else "matrix")
  }
  text <- paste(deparse(expression, width.cutoff = 60L, nlines = 1L), collapse = "")
  if (nchar(text) > 60L) paste0(substr(text, 1L, 57L), "...") else text
}

# How the report's closing section tells the run was started: the call, on one line, with a
# value passed as such (through do.call(), say) shown by its class.
started_by <- function(call, name) {
  call[[1L]] <- as.name(name)
  for (i in seq_along(call)[-1L]) {
    value <- call[[i]]
    if (!is.language(value) && !(is.atomic(value) && length(value) <= 1L)) {
      call[[i]] <- as.name(paste0("<", class(value)[1L], ">"))
    }
  }
  text <- paste(trimws(deparse(call, width.cutoff = 500L)), collapse = " ")
  if (nchar(text) > 200L) paste0(substr(text, 1L, 197L), "...") else text
}

# The run itself, for str_analysis() and str_reduce(): the result and, when asked for, the
# reduced matrix in the data file's format.
analyse <- function(x, name, started_by = "", treatment = NA_character_, randomise = TRUE, replicates = 999,
                    seed = NULL, gaps = "symbol", polymorphisms = "symbol", threads = NULL,
                    keep = NULL, reduced = FALSE) {
  input <- data_input(x)
  randomise <- one_flag(randomise, "randomise")
  replicates <- whole_number(replicates, "replicates", 1, 1e6)
  if (is.null(seed)) {
    if (randomise) seed <- as.numeric(sample.int(.Machine$integer.max, 1L))
  } else {
    seed <- whole_number(seed, "seed", 0, 2^53)
  }
  threads <- if (is.null(threads)) 0L else whole_number(threads, "threads", 1, 1024)
  if (!is.null(keep) && (!is.atomic(keep) || anyNA(keep))) {
    stop_qelta3("keep: names or numbers of taxa expected")
  }
  keep <- if (is.null(keep)) {
    character()
  } else if (is.numeric(keep)) {
    format(keep, scientific = FALSE, trim = TRUE)
  } else {
    as.character(keep)
  }
  cells_file <- ""
  if (!is.null(input$path)) {
    input <- c(input, list(taxa = character(), characters = 0L, cells = character(), alphabet = ""))
  } else {
    cells_file <- tempfile("qelta3-", fileext = ".nex")
    on.exit(unlink(cells_file), add = TRUE)
  }
  outcome <- engine_run(
    path = if (is.null(input$path)) "" else input$path,
    shown_name = name, started_by = started_by, taxa = input$taxa, characters = as.integer(input$characters),
    cells = input$cells, alphabet = input$alphabet, cells_file = cells_file,
    treatment = treatment, randomise = randomise, replicates = as.integer(replicates),
    seed = if (is.null(seed)) -1 else seed, threads = as.integer(threads),
    gaps_missing = gaps == "missing", polymorphisms_missing = polymorphisms == "missing",
    keep = keep, reduced = reduced
  )
  if (!outcome$completed) stop_qelta3(outcome$error)
  for (message in outcome$messages) warning(message, call. = FALSE)
  if (nzchar(outcome$output_refusal)) warning(outcome$output_refusal, call. = FALSE)
  result <- if (nzchar(outcome$json)) result_from_json(outcome$json) else empty_result()
  result["seed"] <- list(if (is.null(result$randomisation)) NULL else seed)
  result$report <- outcome$report
  attr(result, "plot") <- outcome$plot
  list(result = result, reduced = outcome$reduced)
}
