library(testthat)
library(qelta3)

test_check("qelta3")
