# The package's errors: a condition of class qelta3_error carrying the engine's message.

qelta3_error <- function(message, call = NULL) {
  structure(
    class = c("qelta3_error", "error", "condition"),
    list(message = message, call = call)
  )
}

stop_qelta3 <- function(message) {
  stop(qelta3_error(message))
}

# A whole number in first..last, or a qelta3_error in the words of the command line.
whole_number <- function(value, name, first, last) {
  ok <- is.numeric(value) && length(value) == 1L && !is.na(value) &&
    value == floor(value) && value >= first && value <= last
  if (!ok) {
    shown <- if (is.atomic(value) && length(value) == 1L) format(value, scientific = FALSE) else
      paste(deparse(value), collapse = " ")
    stop_qelta3(sprintf("%s: a whole number from %s to %s expected, not %s", name,
      format(first, scientific = FALSE), format(last, scientific = FALSE), shown))
  }
  value
}

one_flag <- function(value, name) {
  if (!is.logical(value) || length(value) != 1L || is.na(value)) {
    stop_qelta3(sprintf("%s: TRUE or FALSE expected", name))
  }
  value
}
