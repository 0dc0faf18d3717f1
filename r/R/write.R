#' Write the report or the picture of an analysis
#'
#' `write_report()` writes the report of [str_analysis()] as the program
#' writes it, byte for byte, every line ended by CR LF. `write_plot()` writes
#' the picture of the command line's `--plot`: the missing entries of the
#' matrix as read and after the recoding, and the randomisation test, as SVG.
#'
#' @param result A `qelta3_result`.
#' @param file The file to write.
#'
#' @return `file`, invisibly.
#'
#' @examples
#' data_file <- system.file("extdata", "sample.txt", package = "qelta3")
#' result <- str_analysis(data_file, seed = 1, replicates = 99)
#' report <- write_report(result, tempfile(fileext = ".txt"))
#' head(readLines(report))
#' write_plot(result, tempfile(fileext = ".svg"))
#' @export
write_report <- function(result, file) {
  check_result(result)
  bytes <- lapply(result$report, function(line) c(charToRaw(line), as.raw(c(13L, 10L))))
  writeBin(unlist(bytes), file)
  invisible(file)
}

#' @rdname write_report
#' @export
write_plot <- function(result, file) {
  check_result(result)
  plot <- attr(result, "plot")
  if (is.null(plot) || !nzchar(plot)) stop_qelta3("the result holds no picture")
  writeBin(charToRaw(plot), file)
  invisible(file)
}

check_result <- function(result) {
  if (!inherits(result, "qelta3_result")) {
    stop_qelta3("result: a qelta3_result of str_analysis() expected")
  }
}
