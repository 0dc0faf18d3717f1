#' qelta3: safe taxonomic reduction and missing-entry analysis in R
#'
#' The whole analysis of the qelta3 program, compiled into the package: safe
#' taxonomic reduction, the recoding of uninformative data, the census of
#' missing entries and the randomisation test of their concentration.
#'
#' Start with [str_analysis()] on a data file, a character matrix, a data
#' frame or a `phyDat` object; [str_reduce()] gives the matrix without the
#' taxa that can be safely deleted; [write_report()] and [write_plot()] write
#' the report and the picture of the command line.
#'
#' @keywords internal
#' @useDynLib qelta3, .registration = TRUE
#' @importFrom Rcpp evalCpp
"_PACKAGE"
