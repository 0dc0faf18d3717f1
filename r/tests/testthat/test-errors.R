# Data or options that cannot be analysed give a qelta3_error with the engine's message; R
# goes on.

test_that("each refusal is a qelta3_error with its message", {
  bad_file <- tempfile()
  writeLines("not a matrix", bad_file)
  cells <- matrix(c("0", "1", "1", "0"), 2, dimnames = list(c("A", "B"), NULL))
  cases <- list(
    list(quote(str_analysis(bad_file)),
      "^Error in Input file .* - numbers of taxa and characters expected$"),
    list(quote(str_analysis(file.path(tempdir(), "none.txt"))), "^File .*none.txt does not exist$"),
    list(quote(str_analysis(unname(cells))), "^x has no row names: they name the taxa$"),
    list(quote(str_analysis(data.frame(a = c("0", "1")))), "^x has no row names"),
    list(quote(str_analysis(matrix(c("0", "x"), 2, dimnames = list(c("A", "B"), NULL)))),
      "^taxon \"B\", character 1: \"x\" is not a state"),
    list(quote(str_analysis(matrix(character(), 0, 3))), "^the matrix holds no taxa$"),
    list(quote(str_analysis(cells[, 0, drop = FALSE])), "^the matrix holds no characters$"),
    list(quote(str_analysis(cells, replicates = 0)),
      "^replicates: a whole number from 1 to 1000000 expected, not 0$"),
    list(quote(str_analysis(cells, seed = -1)),
      "^seed: a whole number from 0 to 9007199254740992 expected, not -1$"),
    list(quote(str_analysis(cells, threads = 0.5)), "^threads: a whole number"),
    list(quote(str_analysis(list())), "^x: a path to a data file, a character matrix"),
    list(quote(write_plot(list(), tempfile())), "^result: a qelta3_result")
  )
  for (case in cases) {
    expect_error(eval(case[[1L]]), case[[2L]], class = "qelta3_error")
  }
})
