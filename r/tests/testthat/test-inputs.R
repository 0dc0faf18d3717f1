# Each kind of input: a character matrix, a data frame and a phyDat object built from a data
# file give the file's results, and str_reduce() gives back the same kind without the taxa
# that can be deleted.

data_file <- function() file.path(golden_dir("unordered_with_test"), "data.txt")
arguments <- list(treatment = "unordered", seed = 12345, threads = 2)

test_that("a character matrix, a data frame and a phyDat give the data file's results", {
  from_file <- do.call(str_analysis, c(list(data_file()), arguments))
  cells <- legacy_cells(data_file())
  from_matrix <- do.call(str_analysis, c(list(cells), arguments))
  expect_identical(same_data_parts(from_matrix), same_data_parts(from_file))
  expect_identical(str_analysis(cells, randomise = FALSE)$data_file, "cells")
  expect_identical(from_matrix$format, "nexus")

  frame <- as.data.frame(cells, stringsAsFactors = TRUE)
  from_frame <- do.call(str_analysis, c(list(frame), arguments))
  expect_identical(same_data_parts(from_frame), same_data_parts(from_file))

  skip_if_not_installed("phangorn")
  states <- phangorn::phyDat(cells, type = "USER", levels = c("0", "1", "2", "3"),
    ambiguity = "?")
  from_phydat <- do.call(str_analysis, c(list(states), arguments))
  expect_identical(same_data_parts(from_phydat), same_data_parts(from_file))
})

test_that("polymorphic and uncertain cells read alike in every notation", {
  cells <- matrix(c("0", "1", "0/1", "1", "(0 1)", "{12}", "2", "?", "-"), nrow = 3,
    byrow = TRUE, dimnames = list(c("A", "B", "C"), NULL))
  nexus <- tempfile(fileext = ".nex")
  writeLines(c("#NEXUS", "BEGIN DATA;", "DIMENSIONS NTAX=3 NCHAR=3;", "FORMAT GAP=-;",
    "MATRIX", "A 01(01)", "B 1(01){12}", "C 2?-", ";", "END;"), nexus)
  expect_identical(
    same_data_parts(str_analysis(cells, seed = 4)),
    same_data_parts(str_analysis(nexus, seed = 4))
  )
})

test_that("str_reduce() gives back the kind of data it was given", {
  cells <- legacy_cells(data_file())
  kept <- c("Outgroup", "Alpha", "Gamma", "Delta", "Epsilon", "Zeta")
  expect_identical(str_reduce(cells, treatment = "unordered"), cells[kept, ])
  frame <- as.data.frame(cells)
  expect_identical(str_reduce(frame, treatment = "unordered"), frame[kept, ])
  skip_if_not_installed("phangorn")
  states <- phangorn::phyDat(cells, type = "USER", levels = c("0", "1", "2", "3"),
    ambiguity = "?")
  expect_identical(names(str_reduce(states, treatment = "unordered")), kept)
})

test_that("print() and summary() tell the deletions and the counts", {
  result <- str_analysis(data_file(), treatment = "unordered", seed = 12345, threads = 2)
  expect_output(print(result), paste0(
    "8 taxa, 12 characters\nSafe taxonomic reduction: 2 of 8 taxa can be deleted\n",
    "  Beta \\(class B, retained Alpha\\)\n  Eta \\(class C, retained Outgroup\\)"
  ))
  counts <- summary(result)
  expect_identical(unlist(counts[c("taxa", "deletions", "retained")]),
    c(taxa = 8L, deletions = 2L, retained = 6L))
  expect_output(print(counts), "Missing entries: 20 of 96 cells")
})

test_that("keep spares the taxa named or numbered", {
  cells <- legacy_cells(data_file())
  result <- str_analysis(cells, treatment = "unordered", randomise = FALSE, keep = c("Beta", 8))
  expect_identical(result$deletions$name, "Alpha")
  expect_error(str_analysis(cells, keep = "Omega"),
    "^keep: no taxon is named or numbered \"Omega\"$", class = "qelta3_error")
})
