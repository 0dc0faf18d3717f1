# What the tests share: the golden runs of the program, a legacy data file read as cells, and
# the parts of a result that depend on the data alone.

golden_dir <- function(name = NULL) {
  dir <- test_path("golden")
  if (is.null(name)) dir else file.path(dir, name)
}

golden_runs <- function() {
  runs <- list.files(golden_dir())
  if (length(runs) == 0L) stop("no golden runs: scripts/r_sources puts them in the package")
  runs
}

# str_analysis()'s arguments for the command line's options of a golden run.
golden_arguments <- function(name) {
  words <- scan(file.path(golden_dir(name), "arguments"), what = "", quiet = TRUE)
  arguments <- list(threads = 2)
  i <- 1L
  while (i <= length(words)) {
    switch(words[i],
      "--treatment" = arguments$treatment <- words[i + 1L],
      "--seed" = arguments$seed <- as.numeric(words[i + 1L]),
      "--replicates" = arguments$replicates <- as.numeric(words[i + 1L]),
      "--no-randomise" = arguments$randomise <- FALSE,
      stop("an option the tests do not know: ", words[i])
    )
    i <- i + if (words[i] == "--no-randomise") 1L else 2L
  }
  arguments
}

read_bytes <- function(path) readBin(path, "raw", file.size(path))

# The lines of a report file, CR LF taken off.
report_lines <- function(path) {
  strsplit(rawToChar(read_bytes(path)), "\r\n", fixed = TRUE)[[1L]]
}

# A legacy data file's rows as a character matrix: taxon names as row names, a cell per symbol.
legacy_cells <- function(path) {
  lines <- readLines(path)
  counts <- as.integer(strsplit(trimws(lines[1L]), "[[:space:]]+")[[1L]][1:2])
  rows <- strsplit(trimws(lines[1L + seq_len(counts[1L])]), "[[:space:]]+")
  cells <- t(vapply(rows, function(row) strsplit(paste(row[-1L], collapse = ""), "")[[1L]],
    character(counts[2L])))
  rownames(cells) <- vapply(rows, `[`, "", 1L)
  cells
}

# What two runs on the same data must share, whatever form the data came in.
same_data_parts <- function(result) {
  result[c(
    "taxa", "equivalence", "deletions", "retained", "census", "recoding", "randomisation",
    "seed", "characters", "treatment", "character_types"
  )]
}
