# Every golden data file: str_analysis() gives the command line's tables, deletions, report
# (its first line, with the date, aside), picture, reduced file and messages.

for (name in golden_runs()) {
  test_that(paste("the golden run", name, "agrees with the command line"), {
    dir <- golden_dir(name)
    arguments <- golden_arguments(name)
    old <- setwd(dir)
    on.exit(setwd(old))
    expected_messages <- sub("^qelta3: ", "", readLines("messages.txt"))
    messages <- character()
    result <- withCallingHandlers(
      do.call(str_analysis, c(list("data.txt"), arguments)),
      warning = function(w) {
        messages <<- c(messages, conditionMessage(w))
        invokeRestart("muffleWarning")
      }
    )
    expect_identical(messages, expected_messages)

    program <- qelta3:::result_from_json(rawToChar(read_bytes("results.json")))
    parts <- setdiff(names(program), c("seed", "report"))
    expect_identical(result[parts], program[parts])

    deletions <- utils::read.delim("deletions.tsv", colClasses = "character")
    expect_identical(as.character(result$deletions$taxon), deletions$taxon)
    expect_identical(result$deletions$name, deletions$name)
    expect_identical(result$deletions$class, deletions$class)
    expect_identical(as.character(result$deletions$retained), deletions$retained)
    expect_identical(result$deletions$same_node, deletions$same_node == "yes")
    expect_identical(
      vapply(result$deletions$all_retained, paste, "", collapse = ","), deletions$all_retained
    )

    # The reports differ in the line of the date and in the line that tells how the run was
    # started.
    expected_report <- report_lines("report.txt")
    expect_match(expected_report, "^Started: qelta3 --", all = FALSE)
    same <- !grepl("^Started: ", expected_report)
    same[1L] <- FALSE
    expect_identical(result$report[same], expected_report[same])
    expect_match(result$report[1L], "^QELTA3 : Safe Taxonomic Reduction for data.txt ")
    expect_match(result$report[!same][-1L], "^Started: str_analysis\\(\"data.txt\", ")
    written <- write_report(result, tempfile())
    expect_identical(report_lines(written)[same], expected_report[same])
    expect_identical(read_bytes(write_plot(result, tempfile())), read_bytes("plot.svg"))

    reduced <- suppressWarnings(
      do.call(str_reduce, c(list("data.txt"), arguments, file = tempfile()))
    )
    expect_identical(read_bytes(reduced), read_bytes("reduced.txt"))
  })
}
