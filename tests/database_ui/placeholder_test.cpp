// Tests of the database pane join this binary.
