# The randomisation test: set.seed() makes a run repeatable, and an interrupt stops a long test
# at once with R still alive.

cells <- matrix(c("0", "1", "?", "1", "0", "?", "1", "1", "0", "?", "0", "1"), 4,
  dimnames = list(c("A", "B", "C", "D"), NULL))

test_that("set.seed() makes the drawn seed and the test repeatable", {
  set.seed(11)
  first <- str_analysis(cells, replicates = 99)
  set.seed(11)
  again <- str_analysis(cells, replicates = 99)
  expect_identical(again$seed, first$seed)
  expect_identical(again$randomisation, first$randomisation)
  expect_identical(str_analysis(cells, replicates = 99, seed = first$seed)$randomisation,
    first$randomisation)
  expect_null(str_analysis(cells, randomise = FALSE)$seed)
})

test_that("an interrupt stops a long test within a second", {
  skip_on_cran()
  skip_if_not_installed("callr")
  set.seed(2)
  big <- matrix(sample(c("0", "1", "?"), 100 * 200, TRUE), 100,
    dimnames = list(paste0("t", 1:100), NULL))
  run <- callr::r_bg(function(big) {
    tryCatch(qelta3::str_analysis(big, replicates = 1e6, seed = 1, threads = 2),
      interrupt = function(condition) "interrupted")
  }, args = list(big = big), libpath = .libPaths())
  on.exit(run$kill())
  Sys.sleep(1.5)
  expect_true(run$is_alive())
  stopped <- Sys.time()
  run$interrupt()
  run$wait(3000)
  expect_false(run$is_alive())
  expect_lt(as.numeric(Sys.time() - stopped, units = "secs"), 1)
  expect_identical(run$get_result(), "interrupted")
})
