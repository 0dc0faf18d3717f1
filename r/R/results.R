# The results of a run as R data: the engine's JSON results made the data frames of a
# qelta3_result.

data_frame <- function(columns) {
  rows <- if (length(columns) == 0L) 0L else length(columns[[1L]])
  structure(columns, class = "data.frame", row.names = .set_row_names(rows))
}

result_from_json <- function(json) {
  r <- json_results(json)
  taxa <- data_frame(list(
    taxon = seq_along(r$taxa), name = r$taxa,
    missing = r$census$original$missing_per_taxon,
    missing_percent = r$original_rows$missing_percent[match(
      seq_along(r$taxa), r$original_rows$taxon
    )]
  ))
  randomisation <- NULL
  if (!is.null(r$randomisation)) {
    randomisation <- data_frame(r$randomisation[c("index", "observed", "p", "expected")])
    attr(randomisation, "replicates") <- r$randomisation$replicates
  }
  structure(class = "qelta3_result", list(
    taxa = taxa,
    equivalence = data_frame(r$equivalence),
    deletions = data_frame(r$deletions),
    retained = stats::setNames(r$retained, r$taxa[r$retained]),
    census = r$census,
    recoding = data_frame(r$recoding),
    randomisation = randomisation,
    seed = NULL,
    report = character(),
    format = r$format,
    title = r$title,
    data_file = r$data_file,
    characters = r$characters,
    treatment = r$treatment,
    character_types = r$character_types
  ))
}

# What a run gives when its tables were too large to keep: the report alone.
empty_result <- function() {
  structure(class = "qelta3_result", list(
    taxa = NULL, equivalence = NULL, deletions = NULL, retained = NULL, census = NULL,
    recoding = NULL, randomisation = NULL, seed = NULL, report = character(), format = NA,
    title = NA, data_file = NA, characters = NA, treatment = NA, character_types = NULL
  ))
}
